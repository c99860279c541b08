#include "WordBodies.h"

#include "reporting/ZipPackage.h"

#include <QRegularExpression>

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

QByteArray wordPackage(const QString &documentXml)
{
    ZipPackage zip;
    zip.write(u"[Content_Types].xml"_s,
              "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
              "</Types>");
    zip.write(u"word/document.xml"_s, documentXml.toUtf8());
    zip.write(u"word/_rels/document.xml.rels"_s,
              "<?xml version=\"1.0\"?><Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
    return *zip.finish();
}

QString withChangesDecided(const QString &documentXml, bool accept, const QString &author)
{
    // A revision element (not the empty one that marks a paragraph's end) with what it holds, in
    // whatever prefix the body uses (the author's attribute may carry a prefix of its own).
    const QString by =
        author.isEmpty() ? QString() : u"[^>]*\\b(?:\\w+:)?author=\""_s + QRegularExpression::escape(author) + u'"';
    const auto revision = [&by](const QString &name) {
        return QRegularExpression(u"<(\\w+:|)"_s + name + u"\\b"_s + by + u"[^>]*(?<!/)>(.*?)</\\1"_s + name + u'>',
                                  QRegularExpression::DotMatchesEverythingOption);
    };
    static const QRegularExpression deletedText(u"<(/?)(\\w+:)?delText\\b"_s);
    QString xml = documentXml;
    xml.remove(revision(accept ? u"del"_s : u"ins"_s));
    const QRegularExpression keep = revision(accept ? u"ins"_s : u"del"_s);
    for (QRegularExpressionMatch m = keep.match(xml); m.hasMatch(); m = keep.match(xml, m.capturedStart())) {
        QString content = m.captured(2);
        if (!accept)
            content.replace(deletedText, u"<\\1\\2t"_s);
        xml.replace(m.capturedStart(), m.capturedLength(), content);
    }
    return xml;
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
                      "</w:r><w:commentRangeEnd w:id=\"41\"/><w:r><w:commentReference w:id=\"41\"/></w:r></w:p>"_s),
         {u"inserted"_s, u"7"_s}},
        {"content controls in a paragraph, around paragraphs and in a cell",
         wordDocument(
             u"<w:p><w:r><w:t xml:space=\"preserve\">Buyer: </w:t></w:r><w:sdt><w:sdtPr><w:alias w:val=\"Buyer\"/>"
             "<w:id w:val=\"11\"/><w:text/></w:sdtPr><w:sdtContent><w:r><w:t>Acme</w:t></w:r><w:r><w:rPr><w:b/>"
             "</w:rPr><w:t xml:space=\"preserve\"> Holdings</w:t></w:r></w:sdtContent></w:sdt><w:r><w:t "
             "xml:space=\"preserve\"> agrees under </w:t></w:r><w:sdt><w:sdtPr><w:id w:val=\"12\"/></w:sdtPr>"
             "<w:sdtEndPr/><w:sdtContent><w:r><w:t>English</w:t></w:r></w:sdtContent></w:sdt></w:p><w:sdt><w:sdtPr>"
             "<w:id w:val=\"13\"/></w:sdtPr><w:sdtContent><w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr><w:r><w:t>"
             "Clause one</w:t></w:r></w:p><w:p><w:r><w:t>Clause two</w:t></w:r></w:p></w:sdtContent></w:sdt><w:p>"
             "<w:pPr><w:jc w:val=\"left\"/></w:pPr><w:r><w:t>after</w:t></w:r></w:p><w:tbl><w:tblPr/><w:tblGrid>"
             "<w:gridCol/><w:gridCol/></w:tblGrid><w:tr><w:tc><w:sdt><w:sdtPr><w:id w:val=\"14\"/></w:sdtPr>"
             "<w:sdtContent><w:p><w:r><w:t>cell a</w:t></w:r></w:p></w:sdtContent></w:sdt></w:tc><w:tc><w:p><w:r>"
             "<w:t>cell b</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p><w:r><w:t>end</w:t></w:r></w:p>"_s),
         {u"Acme Holdings"_s, u"English"_s, u"Clause one\nClause two\n"_s, u"cell a\t"_s}},
        {"fields: across paragraphs, sharing runs, simple",
         wordDocument(
             u"<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> TOC "
             "\\o \"1-3\" </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>Contents "
             "line one</w:t></w:r></w:p><w:p><w:r><w:t>Contents line two</w:t></w:r><w:r><w:fldChar "
             "w:fldCharType=\"end\"/></w:r></w:p><w:p><w:bookmarkStart w:id=\"1\" w:name=\"_Ref1\"/><w:r><w:t>"
             "Payment terms</w:t></w:r><w:bookmarkEnd w:id=\"1\"/></w:p><w:p><w:r><w:t xml:space=\"preserve\">as in "
             "</w:t><w:fldChar w:fldCharType=\"begin\"/><w:instrText xml:space=\"preserve\"> REF _Ref1 \\h "
             "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>Section</w:t></w:r>"
             "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\"> 4.1</w:t><w:fldChar w:fldCharType=\"end\"/>"
             "<w:t xml:space=\"preserve\"> above, see page </w:t></w:r><w:fldSimple w:instr=\" PAGE \"><w:r><w:t>9"
             "</w:t></w:r></w:fldSimple><w:r><w:t>.</w:t></w:r></w:p>"_s),
         {u"Contents line one\nContents line two"_s, u"Section 4.1"_s, u"9"_s}},
        {"another author's revisions, one holding the start of a field",
         wordDocument(
             u"<w:p><w:r><w:t xml:space=\"preserve\">The fee is </w:t></w:r><w:ins w:id=\"31\" w:author=\"Counsel\" "
             "w:date=\"2024-05-06T07:08:00Z\"><w:r><w:t xml:space=\"preserve\">not </w:t></w:r><w:r><w:rPr><w:b/>"
             "</w:rPr><w:t>refundable</w:t></w:r></w:ins><w:del w:id=\"32\" w:author=\"Counsel\" "
             "w:date=\"2024-05-06T07:08:00Z\"><w:r><w:delText xml:space=\"preserve\"> at all</w:delText></w:r>"
             "</w:del><w:r><w:t xml:space=\"preserve\"> in any case</w:t></w:r><w:moveTo w:id=\"33\" "
             "w:author=\"Counsel\" w:date=\"2024-05-06T07:08:00Z\"><w:r><w:t>, on request</w:t></w:r></w:moveTo>"
             "<w:r><w:t>.</w:t></w:r></w:p><w:p><w:moveFrom w:id=\"34\" w:author=\"Counsel\" "
             "w:date=\"2024-05-06T07:08:00Z\"><w:r><w:t>, on request</w:t></w:r></w:moveFrom><w:r><w:t "
             "xml:space=\"preserve\">Page </w:t></w:r><w:ins w:id=\"35\" w:author=\"Counsel\" "
             "w:date=\"2024-05-06T07:08:00Z\"><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> "
             "PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>12</w:t></w:r>"
             "</w:ins><w:r><w:t>3</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:t xml:space="
             "\"preserve\"> of it</w:t></w:r></w:p>"_s),
         {u"not refundable"_s, u", on request"_s, u"123"_s}},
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

QStringList constructsOf(const QString &documentXml)
{
    static const QRegularExpression construct(
        u"<(\\w+:)?sdtPr>.*?</(\\w+:)?sdtPr>|<(\\w+:)?instrText\\b[^>]*>.*?</(\\w+:)?instrText>|"
        "<(\\w+:)?fldChar\\b[^>]*/>|<(\\w+:)?fldSimple\\b[^>]*>|<(\\w+:)?(ins|del|moveTo|moveFrom)\\b[^>/]*>|"
        "<(\\w+:)?delText\\b[^>]*>.*?</(\\w+:)?delText>|<(\\w+:)?tblGrid>.*?</(\\w+:)?tblGrid>|"
        "<(\\w+:)?tcPr>.*?</(\\w+:)?tcPr>"_s,
        QRegularExpression::DotMatchesEverythingOption);
    QStringList found;
    for (QRegularExpressionMatchIterator it = construct.globalMatch(documentXml); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

QStringList ownCommentMarks(const QString &annotatedXml, const QString &originalXml)
{
    static const QRegularExpression mark(
        u"<(\\w+:)?comment(RangeStart|RangeEnd|Reference)\\b[^>]*\\bid=\"(\\d+)\"[^>]*/>"_s);
    QStringList found;
    for (QRegularExpressionMatchIterator it = mark.globalMatch(annotatedXml); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (originalXml.contains(match.captured()))
            found.append(match.captured());
    }
    return found;
}
