// A small macro: Main counts to ten and keeps the sum.
integer total

integer proc Sum(integer limit)
    integer i, sum = 0
    for i = 1 to limit
        sum = sum + i
    endfor
    return (sum)
end

proc Main()
    total = total + Sum(10)
end
