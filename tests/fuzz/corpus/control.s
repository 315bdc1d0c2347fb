integer m, n
string s[5]

proc Main()
    integer i
    if n == 1
        m = 1
    elseif n <> 2 and not (m >= 3 or m <= 0)
        m = n mod 3 shl 1 shr 1
    else
        m = iif(n > 4, abs(n), min(n, max(m, 2)))
    endif
    while not n
        n = n - 1
        if n < -5
            break
        endif
    endwhile
    repeat
        n = n + 1
    until n >= 10
    loop
        continue
    endloop
    for i = 10 downto 1 by 2
        m = i
    endfor
    case s
        when "ab", "x"
            m = 1
        when "c" .. "ef"
            m = 2
        otherwise
            m = asc(s)
    endcase
    s = str(m) + chr(65)
    m = length(s) + sizeof(s)
end
