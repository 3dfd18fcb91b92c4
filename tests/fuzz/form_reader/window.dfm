object Form1: TForm
  Left = 194
  Top = 105
  BorderStyle = bsSingle
  Caption = 'Pelorin based satellite image viewer'
  ClientHeight = 453
  ClientWidth = 626
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  Position = poScreenCenter
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 60
    Height = 13
    AutoSize = False
    Caption = 'Satellite map'
  end
  object Button1: TButton
    Left = 496
    Top = 184
    Width = 121
    Height = 25
    TabOrder = 0
    Caption = 'Show'
  end
  object Regions: TListBox
    Left = 496
    Top = 24
    Width = 121
    Height = 153
    TabOrder = 1
    ItemHeight = 13
    Items = (
      'Europe'
      'Africa'
      'Asia')
  end
  object pb: TProgressBar
    Left = 8
    Top = 432
    Width = 481
    Height = 16
    TabOrder = 2
  end
  object Panel1: TPanel
    Left = 8
    Top = 24
    Width = 481
    Height = 385
    TabOrder = 3
    object Inner: TLabel
      Left = 8
      Top = 8
      Width = 465
      Height = 369
      AutoSize = False
      Caption = 'inside'
    end
  end
end
