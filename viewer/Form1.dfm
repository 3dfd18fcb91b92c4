object Form1: TForm1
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
  OnCreate = FormCreate
  PixelsPerInch = 96
  Position = poScreenCenter
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 60
    Height = 13
    Caption = 'Satellite map'
  end
  object Label2: TLabel
    Left = 8
    Top = 416
    Width = 48
    Height = 13
    Caption = 'Download'
  end
  object Button1: TButton
    Left = 496
    Top = 184
    Width = 121
    Height = 25
    Caption = 'Show'
    TabOrder = 0
    OnClick = Button1Click
  end
  object Regions: TListBox
    Left = 496
    Top = 24
    Width = 121
    Height = 153
    ItemHeight = 13
    Items = (
      'Europe'
      'Africa'
      'Asia'
      'North America'
      'Central America'
      'South America')
    TabOrder = 1
  end
  object pb: TProgressBar
    Left = 8
    Top = 432
    Width = 481
    Height = 16
    Min = 0
    Max = 100
    Position = 0
    TabOrder = 2
  end
  object Panel1: TPanel
    Left = 8
    Top = 24
    Width = 481
    Height = 385
    Caption = ''
    TabOrder = 3
    object pel: TPelorin
      Left = 8
      Top = 8
      Width = 465
      Height = 369
      WebPicture.Stretch = False
      PicturePosition = bpCenter
      OnDownLoadProgress = pelDownLoadProgress
    end
  end
end
