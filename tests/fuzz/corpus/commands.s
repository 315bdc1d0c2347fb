config
  TabWidth = 4
  MouseBlockType = _LINE_
  WordSet = chrset('a-zA-Z_\x2D')
  VarTabs = tabset('5 9')
endconfig
integer n
string s[20]
proc P()
end
proc Main()
  AddLine("x")
  Right(3)
  Right(n)
  s = SubStr(s, 2)
  HookDisplay(P, , , )
  n = Addr(n)
  Write("a"; n:5:"0":16)
  Set(BackupExt, Query(BackupExt))
  Toggle(Insert)
  s = chrset(s)
end
