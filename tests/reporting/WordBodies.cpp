#include "WordBodies.h"

using namespace Qt::StringLiterals;

QString wordDocument(const QString &body)
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
           "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
           "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" mc:Ignorable=\"wps\"><w:body>"_s +
           body + u"<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>"_s;
}

QList<WordBody> wordBodies()
{
    return {
        {"runs split inside a clause",
         wordDocument(
             u"<w:p w:rsidR=\"00AB\"><w:pPr><w:pStyle w:val=\"Normal\"/><w:rPr><w:b/></w:rPr></w:pPr>"
             "<w:r><w:t xml:space=\"preserve\">第三条 甲方应于</w:t></w:r>"
             "<w:r w:rsidRPr=\"00CD\"><w:rPr><w:b/><w:bCs/></w:rPr><w:t>收到发票后三十日内</w:t></w:r>"
             "<w:r><w:rPr><w:i/></w:rPr><w:t>支付&amp;货款</w:t><w:tab/><w:t>（含税）</w:t></w:r></w:p>"
             "<w:p><w:r><w:t xml:space=\"preserve\">  second  line </w:t><w:br/><w:t>after break</w:t></w:r></w:p>"_s)},
        {"table with a nested table and empty cells",
         wordDocument(u"<w:p><w:r><w:t>before</w:t></w:r></w:p><w:tbl><w:tblPr><w:tblW w:w=\"0\"/></w:tblPr>"
                      "<w:tblGrid><w:gridCol/></w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>"
                      "<w:tc><w:tcPr><w:tcW w:w=\"1\"/></w:tcPr><w:p><w:r><w:t>项目</w:t></w:r></w:p>"
                      "<w:p><w:r><w:t>two</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc>"
                      "<w:tc><w:p><w:r><w:t>单价</w:t></w:r></w:p></w:tc></w:tr><w:tr><w:tc><w:tbl><w:tr><w:tc><w:p>"
                      "<w:r><w:t>x</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>y</w:t></w:r></w:p></w:tc></w:tr>"
                      "</w:tbl><w:p/></w:tc><w:tc><w:p><w:r><w:t>服务器</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
                      "<w:p><w:r><w:t>after</w:t></w:r></w:p>"_s)},
        {"tracked changes, fields and hyperlinks",
         wordDocument(u"<w:p><w:r><w:t xml:space=\"preserve\">kept </w:t></w:r><w:ins w:id=\"1\" w:author=\"a\">"
                      "<w:r><w:t>inserted</w:t></w:r></w:ins><w:del w:id=\"2\" w:author=\"a\"><w:r>"
                      "<w:delText>deleted</w:delText></w:r></w:del><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                      "<w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r><w:r>"
                      "<w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r><w:r>"
                      "<w:fldChar w:fldCharType=\"end\"/></w:r><w:hyperlink w:anchor=\"x\"><w:r><w:t>link"
                      "</w:t></w:r></w:hyperlink><w:bookmarkStart w:id=\"0\" w:name=\"b\"/><w:r><w:t>tail</w:t>"
                      "</w:r><w:bookmarkEnd w:id=\"0\"/><w:commentRangeStart w:id=\"41\"/><w:r><w:t>noted</w:t>"
                      "</w:r><w:commentRangeEnd w:id=\"41\"/><w:r><w:commentReference w:id=\"41\"/></w:r></w:p>"_s)},
        {"compatibility fallback and a text box",
         wordDocument(u"<w:p><w:r><w:t>box:</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">"
                      "<w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent><w:p>"
                      "<w:r><w:t>inside</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp></a:graphicData>"
                      "</a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict><w:p><w:r><w:t>"
                      "inside</w:t></w:r></w:p></w:pict></mc:Fallback></mc:AlternateContent></w:r><w:r><w:t>"
                      "outside</w:t></w:r></w:p>"_s)},
        {"character references, comments, CDATA and odd attributes",
         wordDocument(u"<w:p><!-- a <w:r> in a comment --><?pi <w:t>?><w:r><w:rPr><w:rFonts w:ascii=\"a>b\" "
                      "w:hAnsi='q\"'/></w:rPr><w:t>one&#13;&#10;two&#13;three&#x1F600;四</w:t><w:t><![CDATA[<five>]]>"
                      "&lt;six&gt;</w:t><w:noBreakHyphen/><w:t>seven</w:t><w:cr/><w:t/><w:t></w:t>"
                      "<w:t>eight</w:t></w:r></w:p>"_s)},
        {"white space around the text",
         wordDocument(u"<w:p/><w:p><w:r><w:t xml:space=\"preserve\">   </w:t></w:r></w:p><w:p><w:r><w:tab/>"
                      "<w:t xml:space=\"preserve\"> 合同正文 </w:t></w:r></w:p><w:p><w:r><w:t>end</w:t><w:tab/>"
                      "</w:r></w:p><w:p/>"_s)},
        {"another prefix",
         u"<ns0:document xmlns:ns0=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
         "xmlns:w=\"urn:other\"><ns0:body><ns0:p><ns0:r><ns0:t>alpha</ns0:t><w:t>not word</w:t>"
         "<ns0:t xml:space=\"preserve\"> beta</ns0:t></ns0:r></ns0:p><ns0:p><ns0:r><ns0:t>gamma</ns0:t></ns0:r>"
         "</ns0:p></ns0:body></ns0:document>"_s},
        {"default namespace",
         u"<document xmlns=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><body><p><r><t>delta"
         "</t></r><r><rPr><b/></rPr><t>epsilon</t></r></p><sectPr/></body></document>"_s},
    };
}
