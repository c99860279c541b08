#!/usr/bin/env python3
"""What python-docx (and Python's zipfile) see in a .docx: the title, the body paragraphs with
their style and runs (neighbouring runs of the same formatting merged), the tables with their
header-row flags, column widths (twips) and the pictures in each cell, the inline pictures, the
comments, the colours of every style, and every zip entry with its CRC. Prints JSON."""
import json
import sys
import zipfile
import xml.etree.ElementTree as ET

import docx
from docx.oxml.ns import qn

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"


def runs_of(paragraph):
    merged = []
    for run in paragraph.runs:
        key = [bool(run.bold), bool(run.italic)]
        if merged and merged[-1][1:] == key:
            merged[-1][0] += run.text
        elif run.text:
            merged.append([run.text] + key)
    return merged


def pictures_of(cell, part):
    """The targets of the pictures in a cell ("media/image1.png"), in order."""
    targets = []
    for blip in cell._tc.iter(qn("a:blip")):
        rid = blip.get(qn("r:embed"))
        targets.append(part.rels[rid].target_ref if rid in part.rels else None)
    return targets


def comments_of(path):
    with zipfile.ZipFile(path) as archive:
        names = archive.namelist()
        rels = archive.read("word/_rels/document.xml.rels").decode("utf-8")
        if "relationships/comments" not in rels:
            return []
        target = ET.fromstring(rels)
        part = None
        for rel in target:
            if rel.get("Type", "").endswith("/relationships/comments"):
                part = "word/" + rel.get("Target").lstrip("/").removeprefix("word/")
        if part not in names:
            return [{"error": "missing part " + str(part)}]
        root = ET.fromstring(archive.read(part))
    comments = []
    for comment in root.iter("{%s}comment" % W):
        comments.append({
            "id": comment.get("{%s}id" % W),
            "author": comment.get("{%s}author" % W),
            "initials": comment.get("{%s}initials" % W),
            "paragraphs": ["".join(t.text or "" for t in p.iter("{%s}t" % W)) for p in comment.iter("{%s}p" % W)],
        })
    return comments


def colours_of(styles):
    """The colours each style sets (text colour, shading fill, border colours) and the document's
    default text colour, as python-docx and the styles part hold them."""
    def colour(element, tag, attribute):
        found = element.find(".//" + qn(tag))
        return found.get(qn(attribute)) if found is not None else None

    result = {}
    for style in styles:
        entry = {
            "colour": colour(style.element, "w:color", "w:val"),
            "fill": colour(style.element, "w:shd", "w:fill"),
            "borders": sorted({edge.get(qn("w:color")) for group in ("w:pBdr", "w:tblBorders")
                               for holder in style.element.iter(qn(group)) for edge in holder}),
        }
        if hasattr(style, "font") and style.font.color.rgb is not None:
            entry["colour"] = str(style.font.color.rgb)
        result[style.name] = entry
    defaults = styles.element.find(qn("w:docDefaults"))
    result[""] = {"colour": colour(defaults, "w:color", "w:val") if defaults is not None else None}
    return result


def main():
    path = sys.argv[1]
    document = docx.Document(path)
    body = document.element.body
    result = {
        "title": document.core_properties.title,
        "paragraphs": [
            {"style": p.style.name if p.style is not None else None, "text": p.text, "runs": runs_of(p)}
            for p in document.paragraphs
        ],
        "tables": [],
        "images": [
            {"type": int(shape.type) if shape.type is not None else None, "width": shape.width, "height": shape.height}
            for shape in document.inline_shapes
        ],
        "comments": comments_of(path),
        "styleColours": colours_of(document.styles),
    }
    for table in document.tables:
        result["tables"].append({
            "grid": [int(col.get(qn("w:w"))) for col in table._tbl.tblGrid.iter(qn("w:gridCol"))],
            "pictures": [[pictures_of(cell, document.part) for cell in row.cells] for row in table.rows],
            "rows": [[cell.text for cell in row.cells] for row in table.rows],
            "header": [row._tr.trPr is not None and row._tr.trPr.find(qn("w:tblHeader")) is not None for row in table.rows],
            "bold": [[all(bool(r.bold) for p in cell.paragraphs for r in p.runs) for cell in row.cells] for row in table.rows],
        })
    with zipfile.ZipFile(path) as archive:
        result["entries"] = {info.filename: info.CRC for info in archive.infolist()}
    json.dump(result, sys.stdout, ensure_ascii=False)


main()
