$ leading text
$ a second dollar line
dll "<user32.dll>"
  proc pascal Beep(integer t)
  integer proc Tick() : "GetTickCount"
end
binary
  0x55 0xC3
  proc Raw() : 1
end
helpdef KeyAssignments
  title = "Keys"
  width = 40
  "F1  Help"
  "F2  Save"
end
datadef Names
  "one"
  "two"
end
proc Main()
  Beep(Tick())
end
cmdmap Editing
  flags = 1
  prologue = Main()
  [Right] Main()
  [AddLine]
  [Left] if CurrLine() > 1 Up() endif
end Editing
