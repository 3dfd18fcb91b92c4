object Form2: TForm
  Caption = 'It''s'#13#10'two lines' + ' and more'#233
  Color = clBtnFace
  Font.Style = [fsBold, fsItalic]
  Visible = False
  object List: TListBox
    Items = (
      'a'
      #65#66
      '')
    Sorted = True
  end
end
