proc Main()
    string s[10] = "abc
    x = (1 + 
end
