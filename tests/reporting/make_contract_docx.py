#!/usr/bin/env python3
"""Writes a contract as Word would keep it, with python-docx: a clause whose text runs across
runs of different formatting (bold and italic in the middle), an English clause split the same
way, a table, an automatically numbered list. With --comment the file also carries a comment of
its own reviewer, anchored on a phrase of the last paragraph, as Word stores one.
Usage: make_contract_docx.py OUT.docx [--comment]"""
import sys
import zipfile

import docx
from docx.oxml import OxmlElement
from docx.oxml.ns import qn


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
    document.save(path)
    if with_comment:
        add_comments_part(path)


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


build(sys.argv[1], "--comment" in sys.argv[2:])
