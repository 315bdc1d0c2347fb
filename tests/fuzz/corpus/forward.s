forward proc Later(var integer n, string s)

proc Main()
    integer count
    Later(count, "text")
    goto done
done:
end

proc Later(var integer n, string s)
    n = n + length(s)
    halt
end
