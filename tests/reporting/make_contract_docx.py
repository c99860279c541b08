#!/usr/bin/env python3
"""Writes a contract as Word would keep it, with python-docx: a clause whose text runs across
runs of different formatting (bold and italic in the middle), an English clause split the same
way, a table, an automatically numbered list. With --comment the file also carries a comment of
its own reviewer, anchored on a phrase of the last paragraph, as Word stores one.

With --constructs it writes another contract instead, made of what comment marks must stay out
of: content controls (a plain-text one and a rich-text one inside paragraphs, one around whole
paragraphs), fields (a REF field and a simple one showing a bookmarked clause's number), another
author's tracked insertion and deletion; its headings are numbered through the style "Heading 1".
With --constructs --comment it carries the comment too, on the phrase "of this contract".
Usage: make_contract_docx.py OUT.docx [--comment] [--constructs]"""
import sys
import zipfile

import docx
from docx.oxml import OxmlElement, parse_xml
from docx.oxml.ns import nsdecls, qn


def build(path, with_comment):
    document = docx.Document()
    document.core_properties.title = "采购合同"
    document.add_heading("采购合同", level=1)
    document.add_paragraph("甲方：星河科技有限公司")
    clause = document.add_paragraph()
    clause.add_run("第三条 甲方应于")
    clause.add_run("收到发票后三十日内").bold = True
    clause.add_run("支付全部货款").italic = True
    clause.add_run("，逾期每日按应付金额的万分之五支付违约金。")
    english = document.add_paragraph()
    english.add_run("Clause 4. The Supplier shall deliver ")
    english.add_run("the goods within 30 days").bold = True
    english.add_run(" of the order.")
    table = document.add_table(rows=2, cols=3)
    table.style = "Table Grid"
    for row, values in zip(table.rows, [["项目", "数量", "单价"], ["服务器", "2", "50000元"]]):
        for cell, value in zip(row.cells, values):
            cell.text = value
    for item in ["交付设备", "安装调试", "培训人员"]:
        document.add_paragraph(item, style="List Number")
    last = document.add_paragraph()
    last.add_run("本合同")
    marked = last.add_run("一式两份")
    last.add_run("，双方各执一份。")
    if with_comment:
        comment_on(marked)
    document.save(path)
    if with_comment:
        add_comments_part(path)


def comment_on(marked):
    """Anchors comment 0 on the run, with its reference run after the range, as Word does."""
    start = OxmlElement("w:commentRangeStart")
    start.set(qn("w:id"), "0")
    end = OxmlElement("w:commentRangeEnd")
    end.set(qn("w:id"), "0")
    marked._r.addprevious(start)
    marked._r.addnext(end)
    reference_run = OxmlElement("w:r")
    reference = OxmlElement("w:commentReference")
    reference.set(qn("w:id"), "0")
    reference_run.append(reference)
    end.addnext(reference_run)


def add_comments_part(path):
    with zipfile.ZipFile(path) as archive:
        entries = [(info, archive.read(info.filename)) for info in archive.infolist()]
    comments = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<w:comments xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
        '<w:comment w:id="0" w:author="Original Reviewer" w:date="2024-01-02T03:04:05Z" w:initials="OR">'
        '<w:p><w:r><w:t>Check the number of copies.</w:t></w:r></w:p></w:comment></w:comments>'
    ).encode("utf-8")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for info, data in entries:
            if info.filename == "[Content_Types].xml":
                data = data.replace(
                    b"</Types>",
                    b'<Override PartName="/word/comments.xml" ContentType="application/'
                    b'vnd.openxmlformats-officedocument.wordprocessingml.comments+xml"/></Types>')
            elif info.filename == "word/_rels/document.xml.rels":
                data = data.replace(
                    b"</Relationships>",
                    b'<Relationship Id="rId900" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                    b'relationships/comments" Target="comments.xml"/></Relationships>')
            archive.writestr(info, data)
        archive.writestr("word/comments.xml", comments)


W = nsdecls("w")
CHANGE = 'w:author="Counsel" w:date="2024-05-06T07:08:00Z"'


def run(text, bold=False):
    properties = "<w:rPr><w:b/></w:rPr>" if bold else ""
    return '<w:r>%s<w:t xml:space="preserve">%s</w:t></w:r>' % (properties, text)


def control(content, number, kind=""):
    """A content control (w:sdt) around content: runs or paragraphs."""
    return ('<w:sdt %s><w:sdtPr><w:alias w:val="Field %d"/><w:tag w:val="field%d"/><w:id w:val="%d"/>%s</w:sdtPr>'
            '<w:sdtContent>%s</w:sdtContent></w:sdt>' % (W, number, number, 7000 + number, kind, content))


def append(paragraph, xml):
    paragraph._p.append(parse_xml(xml))


def number_headings(document):
    """Heading 1 numbered "1.", "2." … through its style, as legal templates do."""
    numbering = document.part.numbering_part.element
    abstract = parse_xml(
        '<w:abstractNum %s w:abstractNumId="90"><w:multiLevelType w:val="multilevel"/><w:lvl w:ilvl="0">'
        '<w:start w:val="1"/><w:numFmt w:val="decimal"/><w:pStyle w:val="Heading1"/><w:lvlText w:val="%%1."/>'
        '<w:lvlJc w:val="left"/></w:lvl></w:abstractNum>' % W)
    first_num = numbering.find(qn("w:num"))
    if first_num is not None:
        first_num.addprevious(abstract)
    else:
        numbering.append(abstract)
    numbering.append(parse_xml('<w:num %s w:numId="90"><w:abstractNumId w:val="90"/></w:num>' % W))
    numPr = document.styles["Heading 1"].element.get_or_add_pPr().get_or_add_numPr()
    numPr.get_or_add_ilvl().val = 0
    numPr.get_or_add_numId().val = 90


def build_constructs(path, with_comment):
    document = docx.Document()
    document.core_properties.title = "采购合同"
    number_headings(document)
    document.add_heading("采购合同", level=1)
    party = document.add_paragraph("乙方：")
    append(party, control(run("云帆信息") + run("技术有限公司", bold=True), 1, "<w:text/>"))
    party.add_run("，统一社会信用代码见附件。")
    law = document.add_paragraph("Governing law: ")
    append(law, control(run("the laws of ") + run("England", bold=True), 2))
    law.add_run(" apply.")
    after_block = document.add_paragraph("第六条 争议提交仲裁。")
    after_block._p.addprevious(parse_xml(control(
        '<w:p>%s</w:p><w:p>%s</w:p>' % (run("第五条 乙方提供两年免费保修。"), run("保修期自验收合格之日起计算。")), 3)))
    document.add_heading("付款", level=1)
    clause = document.add_paragraph()
    append(clause, '<w:bookmarkStart %s w:id="90" w:name="_Ref90"/>' % W)
    clause.add_run("第四条")
    append(clause, '<w:bookmarkEnd %s w:id="90"/>' % W)
    clause.add_run(" 甲方应于验收后付款。")
    english = document.add_paragraph()
    append(english, '<w:bookmarkStart %s w:id="91" w:name="_Ref91"/>' % W)
    english.add_run("Clause 7")
    append(english, '<w:bookmarkEnd %s w:id="91"/>' % W)
    english.add_run(". The Supplier shall deliver ")
    append(english, '<w:ins %s w:id="92" %s>%s</w:ins>' % (W, CHANGE, run("all ")))
    english.add_run("the goods")
    append(english, '<w:del %s w:id="93" %s><w:r><w:delText xml:space="preserve"> promptly</w:delText></w:r></w:del>'
           % (W, CHANGE))
    english.add_run(" within 30 days.")
    late = document.add_paragraph("逾期付款的，按")
    for xml in ('<w:r %s><w:fldChar w:fldCharType="begin"/></w:r>' % W,
                '<w:r %s><w:instrText xml:space="preserve"> REF _Ref90 \\h </w:instrText></w:r>' % W,
                '<w:r %s><w:fldChar w:fldCharType="separate"/></w:r>' % W,
                '<w:r %s><w:t>第四条</w:t></w:r>' % W,
                '<w:r %s><w:fldChar w:fldCharType="end"/></w:r>' % W):
        append(late, xml)
    late.add_run("的约定处理。")
    see = document.add_paragraph("Delivery terms: see ")
    append(see, '<w:fldSimple %s w:instr=" REF _Ref91 \\h ">%s</w:fldSimple>' % (W, run("Clause 7")))
    marked = see.add_run(" of this contract.")
    if with_comment:
        comment_on(marked)
    document.save(path)
    if with_comment:
        add_comments_part(path)


if "--constructs" in sys.argv[2:]:
    build_constructs(sys.argv[1], "--comment" in sys.argv[2:])
else:
    build(sys.argv[1], "--comment" in sys.argv[2:])
