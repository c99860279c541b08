#!/usr/bin/env python3
"""Writes the small document fixtures of the document intake tests into this folder.

Run it again after changing it; the outputs are committed so the tests need neither Python nor
qpdf. Every file is tiny on purpose: each one shows a single behaviour of the loader.
"""
import io
import os
import struct
import subprocess
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- PDF

from minipdf import pdf, placed_words, text_stream  # noqa: E402


write("text.pdf", pdf([
    text_stream([b"Service Agreement", b"Party A: Example Buyer Ltd."]),
    text_stream([b"Article 2. Payment within 30 days."]),
]))

write("empty-middle-page.pdf", pdf([
    text_stream([b"First page text"]),
    None,
    text_stream([b"Third page text"]),
]))

# One 2x2 grey image drawn over the page: something to see, nothing to extract.
pixels = bytes([0x40, 0x80, 0xC0, 0xFF])
image_object = (b"<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                b"/BitsPerComponent 8 /Length %d >>\nstream\n" % len(pixels) + pixels + b"\nendstream")
write("image-only.pdf", pdf([b"q 400 0 0 400 97 221 cm /Im1 Do Q\n"], [image_object]))

# Pages whose visible area does not start at the origin, or that are turned: words sit just
# inside each corner of the visible area and in its middle, so text near any edge is checked.
def corner_words(x1, y1, x2, y2, tag):
    return [(x1 + 4, y1 + 4, b"%sLowerLeft" % tag), (x2 - 140, y1 + 4, b"%sLowerRight" % tag),
            (x1 + 4, y2 - 14, b"%sUpperLeft" % tag), (x2 - 140, y2 - 14, b"%sUpperRight" % tag),
            ((x1 + x2) // 2 - 30, (y1 + y2) // 2, b"%sMiddle" % tag)]


boxed_pages = {
    "offset-cropbox.pdf": (b"/MediaBox [0 0 595 842] /CropBox [200 300 520 700]", (200, 300, 520, 700), b"Crop"),
    "offset-mediabox.pdf": (b"/MediaBox [1000 2000 1595 2842]", (1000, 2000, 1595, 2842), b"Media"),
    "rotated-90.pdf": (b"/MediaBox [0 0 842 595] /Rotate 90", (0, 0, 842, 595), b"Ninety"),
    "rotated-270.pdf": (b"/MediaBox [0 0 842 595] /Rotate 270", (0, 0, 842, 595), b"TwoSeventy"),
    "rotated-offset-cropbox.pdf": (b"/MediaBox [-300 -200 700 900] /CropBox [-250 -150 600 450] /Rotate 90",
                                   (-250, -150, 600, 450), b"Turned"),
}
for name, (geometry, box, tag) in boxed_pages.items():
    write(name, pdf([placed_words(corner_words(*box, tag))], geometry=geometry))
    # The words the tests expect are the words pdftotext finds.
    found = subprocess.run(["pdftotext", os.path.join(HERE, name), "-"], check=True, capture_output=True).stdout.split()
    assert sorted(found) == sorted(w for _, _, w in corner_words(*box, tag)), (name, found)

# A file that claims to be a PDF but holds nothing a reader can rebuild.
write("damaged.pdf", b"%PDF-1.4\n1 0 obj\n<< /Type /Cat\x00\x01\x02 garbage without end\n")

subprocess.run(["qpdf", "--encrypt", "user-secret", "owner-secret", "256", "--",
                os.path.join(HERE, "text.pdf"), os.path.join(HERE, "encrypted.pdf")], check=True)

# ---------------------------------------------------------------- DOCX

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                 '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                 '<Default Extension="xml" ContentType="application/xml"/>'
                 '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
                 '</Types>')
RELS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
        '</Relationships>')


def docx_bytes(document_xml, name="word/document.xml"):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", RELS)
        z.writestr(name, document_xml)
    return out.getvalue()


def document(body):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<w:document xmlns:w="%s" '
            'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
            '<w:body>%s<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>' % (W, body))


def p(*runs, props=""):
    return "<w:p>%s%s</w:p>" % (props, "".join(runs))


def r(inner):
    return "<w:r><w:rPr><w:b/></w:rPr>%s</w:r>" % inner


def t(text):
    return '<w:t xml:space="preserve">%s</w:t>' % text


def cell(*paragraphs):
    return "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>%s</w:tc>" % "".join(paragraphs)


features_body = "".join([
    p(r(t("服务合同")), props='<w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs><w:jc w:val="center"/></w:pPr>'),
    p(r(t("Name:")), r("<w:tab/>"), r(t("Example Buyer Ltd."))),
    p(r(t("Line one")), r("<w:br/>"), r(t("Line two")), r("<w:cr/>"), r(t("Line three"))),
    p(r(t("Price: ")),
      '<w:del w:id="1" w:author="A" w:date="2026-01-01T00:00:00Z"><w:r><w:delText>100</w:delText></w:r></w:del>',
      '<w:ins w:id="2" w:author="A" w:date="2026-01-01T00:00:00Z"><w:r><w:t>120</w:t></w:r></w:ins>',
      r(t(" EUR"))),
    p(r('<w:fldChar w:fldCharType="begin"/>'), r('<w:instrText xml:space="preserve"> PAGE </w:instrText>'),
      r('<w:fldChar w:fldCharType="separate"/>'), r(t("7")), r('<w:fldChar w:fldCharType="end"/>')),
    "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>",
    "<w:tr>%s%s</w:tr>" % (cell(p(r(t("Item")))), cell(p(r(t("Amount"))))),
    "<w:tr>%s%s%s</w:tr>" % (cell(p(r(t("Fee")))), cell(p()), cell(p(r(t("5")), r("<w:tab/>"), r(t("USD"))))),
    "</w:tbl>",
    p(r(t("After the table"))),
    p(r('<mc:AlternateContent><mc:Choice Requires="wps"><w:t>Chosen</w:t></mc:Choice>'
        '<mc:Fallback><w:t>Fallback copy</w:t></mc:Fallback></mc:AlternateContent>')),
    p(),
    p(r(t("  End  "))),
])
write("features.docx", docx_bytes(document(features_body)))

write("whitespace-only.docx", docx_bytes(document(p(r(t("   "))) + p() + p(r("<w:tab/>")))))
write("not-well-formed.docx", docx_bytes(document(p(r(t("open")))).replace("</w:body>", "")))
write("without-document.docx", docx_bytes(document(p(r(t("elsewhere")))), name="word/other.xml"))
write("with-dtd.docx", docx_bytes('<?xml version="1.0"?><!DOCTYPE w:document [<!ENTITY a "aaaaaaaaaa">]>'
                                  + document(p(r(t("&a;&a;&a;"))))[len('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'):]))

good = docx_bytes(document(p(r(t("Truncated")))))
write("broken-zip.docx", good[: len(good) // 2])


def patch_sizes(data, entry, declared):
    """Rewrites the uncompressed size the archive declares for one entry, local and central."""
    data = bytearray(data)
    name = entry.encode()
    # Local file header: signature, then the size at offset 22.
    at = 0
    while True:
        at = data.find(b"PK\x03\x04", at)
        if at < 0:
            break
        name_len = struct.unpack_from("<H", data, at + 26)[0]
        if bytes(data[at + 30: at + 30 + name_len]) == name:
            struct.pack_into("<I", data, at + 22, declared)
        at += 4
    at = 0
    while True:
        at = data.find(b"PK\x01\x02", at)
        if at < 0:
            break
        name_len = struct.unpack_from("<H", data, at + 28)[0]
        if bytes(data[at + 46: at + 46 + name_len]) == name:
            struct.pack_into("<I", data, at + 24, declared)
        at += 4
    return bytes(data)


# Declares a 4 GB document part while holding a few hundred bytes: must be refused unread.
write("declared-huge.docx", patch_sizes(docx_bytes(document(p(r(t("tiny"))))), "word/document.xml", 0xFFFFFFF0))

# Holds 1 MiB of document text (a few KiB compressed) while declaring 200 bytes: the reader must
# stop counting at its own cap, whatever the archive claims.
big_text = "a" * (1024 * 1024)
write("lying-size.docx", patch_sizes(docx_bytes(document(p(r(t(big_text))))), "word/document.xml", 200))

# ---------------------------------------------------------------- TXT

contract_zh = ("服务合同\n甲方：北京示例科技有限公司\n乙方：上海样本咨询有限公司\n"
               "第一条 服务内容：乙方为甲方提供合同审阅服务，期限为十二个月。\n"
               "第二条 付款方式：甲方应于收到发票后三十日内付款。\n")
contract_tw = ("服務合約\n甲方：臺北範例科技股份有限公司\n乙方：高雄樣本顧問有限公司\n"
               "第一條 服務內容：乙方為甲方提供合約審閱服務，期間為十二個月。\n")
write("gb18030.txt", contract_zh.encode("gb18030"))
write("gb18030-short.txt", "合同".encode("gb18030"))
write("big5.txt", contract_tw.encode("big5"))
write("utf16le-bom.txt", b"\xff\xfe" + "合同 Contract\n第一条".encode("utf-16-le"))
write("utf16be-bom.txt", b"\xfe\xff" + "合同 Contract".encode("utf-16-be"))
write("utf8-bom.txt", b"\xef\xbb\xbf" + "  合同 Contract  \n".encode("utf-8"))
write("windows-1252.txt", ("Le prestataire s'engage à livrer le café et les crêpes à la société "
                           "dès réception de la commande signée, conformément à l'article 3.\n").encode("cp1252"))
write("crlf.txt", b"Line one\r\nLine two\r\n\r\nLine four\r\n")
write("cr.txt", b"Line one\rLine two\r\rLine four\r")
write("whitespace-only.txt", b"   \n\n\t  \r\n   \n")
# The start of a PNG: NUL bytes say this is no text, whatever its name.
write("binary.txt", bytes.fromhex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000a49444154789c63000100000500010d0a2db40000000049454e44ae426082"))
