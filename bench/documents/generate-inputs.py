#!/usr/bin/env python3
"""Writes the large inputs of bench_documents into bench/generated/ (git-ignored):

  contract-300-pages.pdf   a 300-page text PDF (Helvetica, compressed page streams)
  contract-2mb.docx        a Word file of about 2 MB, marked up the way Word writes it
  contract-20mb.txt        a 20 MB UTF-8 contract, Chinese and English, Windows line endings

Deterministic (fixed seed), so figures from different runs compare.
"""
import io
import os
import random
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "data", "documents"))
from minipdf import pdf, text_stream  # noqa: E402
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "bench", "generated")
os.makedirs(OUT, exist_ok=True)
rng = random.Random(20261216)

EN_WORDS = ("the party shall agreement payment services delivery within days after receipt of invoice "
            "supplier customer obligations liability confidential information termination notice written "
            "consent governing law dispute arbitration breach remedy damages warranty indemnify intellectual "
            "property rights license term renewal fees taxes insurance force majeure assignment subcontract "
            "audit records compliance data protection personal processing security incident schedule annex "
            "amendment waiver severability entire counterparts affiliates representatives reasonable efforts").split()
ZH_PHRASES = ("甲方 乙方 本合同 双方 应当 约定 付款 服务 交付 期限 发票 违约 责任 保密 信息 终止 通知 书面 同意 "
              "适用 法律 争议 仲裁 赔偿 损失 保证 知识产权 许可 续约 费用 税费 保险 不可抗力 转让 分包 审计 记录 "
              "合规 数据 保护 个人信息 处理 安全 事件 附件 修改 放弃 可分割 完整 副本 关联方 合理 努力 人民币 "
              "工作日 自然日 之日起 以内 按照 规定 履行 义务 承担 相应 有权 要求 解除 合同 另一方").split()


def english_sentence():
    words = [rng.choice(EN_WORDS) for _ in range(rng.randint(8, 22))]
    words[0] = words[0].capitalize()
    if rng.random() < 0.3:
        words.insert(rng.randint(1, len(words) - 1), str(rng.randint(1, 365)))
    return " ".join(words) + rng.choice([".", ";", ":"])


def chinese_sentence():
    return "".join(rng.choice(ZH_PHRASES) for _ in range(rng.randint(6, 16))) + rng.choice(["。", "；", "，"])


def clause(number):
    if rng.random() < 0.5:
        return "第%d条 " % number + "".join(chinese_sentence() for _ in range(rng.randint(1, 4)))
    return "Article %d. " % number + " ".join(english_sentence() for _ in range(rng.randint(1, 3)))


# ------------------------------------------------------------------ TXT

def write_txt(path, target_bytes):
    with open(path, "w", encoding="utf-8", newline="") as f:
        written, number = 0, 1
        while written < target_bytes:
            line = clause(number) + "\r\n"
            if number % 20 == 0:
                line += "\r\n"
            f.write(line)
            written += len(line.encode("utf-8"))
            number += 1


# ------------------------------------------------------------------ DOCX

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"


def rsid():
    return "%08X" % rng.getrandbits(32)


def run(text):
    return ('<w:r w:rsidRPr="%s"><w:rPr><w:rFonts w:ascii="Times New Roman" w:eastAsia="宋体" '
            'w:hAnsi="Times New Roman" w:hint="eastAsia"/><w:sz w:val="24"/><w:szCs w:val="24"/></w:rPr>'
            '<w:t xml:space="preserve">%s</w:t></w:r>' % (rsid(), text))


def paragraph(text):
    # Word splits a paragraph into several runs wherever editing sessions or formatting changed.
    pieces, rest = [], text
    while rest:
        cut = min(len(rest), rng.randint(20, 120))
        pieces.append(rest[:cut])
        rest = rest[cut:]
    return ('<w:p w:rsidR="%s" w:rsidRDefault="%s"><w:pPr><w:spacing w:after="120" w:line="360" '
            'w:lineRule="auto"/><w:ind w:firstLine="480"/><w:jc w:val="both"/></w:pPr>%s</w:p>'
            % (rsid(), rsid(), "".join(run(p) for p in pieces)))


def table():
    rows = []
    for _ in range(rng.randint(3, 8)):
        cells = "".join('<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>%s</w:tc>'
                        % paragraph(rng.choice(ZH_PHRASES) + " " + str(rng.randint(1, 99999))) for _ in range(3))
        rows.append("<w:tr>%s</w:tr>" % cells)
    return '<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="0" w:type="auto"/></w:tblPr>%s</w:tbl>' % "".join(rows)


def docx_bytes(paragraph_count):
    body = []
    for number in range(1, paragraph_count + 1):
        body.append(paragraph(clause(number)))
        if number % 40 == 0:
            body.append(table())
    document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                '<w:document xmlns:w="%s"><w:body>%s<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>'
                '</w:body></w:document>' % (W, "".join(body)))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
                   '</Types>')
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
                   '</Relationships>')
        z.writestr("word/document.xml", document)
    return out.getvalue()


def write_docx(path, target_bytes):
    probe = 2000
    size = len(docx_bytes(probe))
    data = docx_bytes(int(probe * target_bytes / size))
    with open(path, "wb") as f:
        f.write(data)


# ------------------------------------------------------------------ PDF

def write_pdf(path, pages):
    streams = []
    for page in range(pages):
        lines = []
        while len(lines) < 48:
            sentence = english_sentence()
            while sentence:
                lines.append(sentence[:95].encode("latin-1"))
                sentence = sentence[95:]
        lines = lines[:48] + [b"Page %d of %d" % (page + 1, pages)]
        streams.append(text_stream(lines))
    with open(path, "wb") as f:
        f.write(pdf(streams))


write_pdf(os.path.join(OUT, "contract-300-pages.pdf"), 300)
write_docx(os.path.join(OUT, "contract-2mb.docx"), 2 * 1024 * 1024)
write_txt(os.path.join(OUT, "contract-20mb.txt"), 20 * 1024 * 1024)
for name in sorted(os.listdir(OUT)):
    print("%-26s %10d bytes" % (name, os.path.getsize(os.path.join(OUT, name))))
