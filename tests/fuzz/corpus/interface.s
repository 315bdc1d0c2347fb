forward menubar MainMenu()
proc Go()
  AddLine()
end
<F1> Go()
<Ctrl K><Ctrl B> AddLine()
<Alt X> Go() Go()
<HelpLine> "F1 Go"
keydef PromptKeys
  <Escape> DelLine()
end
menu FileMenu()
  title = "File"
  keydef = PromptKeys
  history = 2
  checkboxes
  command = Go()
  "&Go"
  "&&Save" [keyname(<F1>) : 4], AddLine(), closeafter, "Save it"
  "", , divide
end
menubar MainMenu()
  "&File", FileMenu, , "Files"
end
proc Main()
  integer k = <Ctrl A>
  Message(keyname(k))
  FileMenu()
end
