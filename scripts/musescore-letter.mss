<?xml version="1.0" encoding="UTF-8"?>
<museScore version="3.01">
  <Style>
    <pageWidth>8.5</pageWidth>
    <pageHeight>11</pageHeight>
    <pagePrintableWidth>7.5</pagePrintableWidth>
    <pageEvenLeftMargin>0.5</pageEvenLeftMargin>
    <pageOddLeftMargin>0.5</pageOddLeftMargin>
    <pageEvenTopMargin>0.444</pageEvenTopMargin>
    <pageEvenBottomMargin>0.444</pageEvenBottomMargin>
    <pageOddTopMargin>0.444</pageOddTopMargin>
    <pageOddBottomMargin>0.444</pageOddBottomMargin>
    <Spatium>0.529167</Spatium>
    <staffDistance>2</staffDistance>
    <akkoladeDistance>2</akkoladeDistance>
    <minSystemDistance>2</minSystemDistance>
  </Style>
</museScore>
