#!/usr/bin/env python3
"""What LibreOffice made of a document, from its flat ODF (fodt) export: the body's
paragraphs as text (a reference field as the text it shows; the tracked changes as if accepted:
deleted text, which LibreOffice keeps in the body between change marks, is left out), each annotation with its author,
content and the body text it is anchored on (between office:annotation and the
office:annotation-end of the same name), and the tracked changes with their kind, author and
date. Prints JSON. Paragraphs are joined with a line feed in anchors that cross them."""
import json
import sys
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "dc": "http://purl.org/dc/elements/1.1/",
    "meta": "urn:oasis:names:tc:opendocument:xmlns:meta:1.0",
}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


PARAGRAPHS = {q("text", "p"), q("text", "h")}


def annotation_text(annotation):
    return "\n".join("".join(p.itertext()) for p in annotation.iter(q("text", "p")))


class Walker:
    def __init__(self, deletions):
        self.deletions = deletions  # the ids of the changed regions that are deletions
        self.deleting = None  # the deletion whose text is being passed over
        self.flat = []  # characters of the body, paragraphs separated by "\n"
        self.paragraphs = []
        self.current = None
        self.starts = {}
        self.ends = {}
        self.annotations = []

    def add(self, text):
        if self.deleting is not None:
            return
        if self.current is not None:
            self.current.append(text)
        self.flat.append(text)

    def position(self):
        return sum(len(t) for t in self.flat)

    def inline(self, element):
        if element.text:
            self.add(element.text)
        for child in element:
            tag = child.tag
            if tag == q("office", "annotation"):
                name = child.get(q("office", "name"))
                entry = {
                    "name": name,
                    "author": "".join(child.find("dc:creator", NS).itertext()) if child.find("dc:creator", NS) is not None else "",
                    "text": annotation_text(child),
                    "start": self.position(),
                }
                self.annotations.append(entry)
            elif tag == q("text", "change-start") and child.get(q("text", "change-id")) in self.deletions:
                self.deleting = child.get(q("text", "change-id"))
            elif tag == q("text", "change-end") and child.get(q("text", "change-id")) == self.deleting:
                self.deleting = None
            elif tag == q("office", "annotation-end"):
                self.ends[child.get(q("office", "name"))] = self.position()
            elif tag == q("text", "s"):
                self.add(" " * int(child.get(q("text", "c"), "1")))
            elif tag == q("text", "tab"):
                self.add("\t")
            elif tag == q("text", "line-break"):
                self.add("\n")
            elif tag in (q("text", "number"), q("text", "note")):
                pass
            else:
                self.inline(child)
            if child.tail:
                self.add(child.tail)

    def block(self, element):
        for child in element:
            if child.tag == q("text", "tracked-changes"):
                continue
            if child.tag in PARAGRAPHS:
                if self.paragraphs:
                    self.flat.append("\n")
                self.current = []
                self.inline(child)
                self.paragraphs.append("".join(self.current))
                self.current = None
            else:
                self.block(child)


def deletion_ids(body):
    return {region.get(q("text", "id")) for region in body.iter(q("text", "changed-region"))
            if region.find("text:deletion", NS) is not None}


def tracked_changes(body):
    changes = []
    for region in body.iter(q("text", "changed-region")):
        for change in region:
            info = change.find("office:change-info", NS)
            if info is None:
                continue
            creator = info.find("dc:creator", NS)
            date = info.find("dc:date", NS)
            changes.append({
                "type": change.tag.split("}")[1],
                "author": creator.text if creator is not None else "",
                "date": date.text if date is not None else "",
            })
    return changes


def main():
    root = ET.parse(sys.argv[1]).getroot()
    body = root.find("office:body/office:text", NS)
    walker = Walker(deletion_ids(body))
    walker.block(body)
    flat = "".join(walker.flat)
    annotations = []
    for entry in walker.annotations:
        end = walker.ends.get(entry["name"])
        entry["anchor"] = flat[entry["start"]:end] if end is not None else None
        del entry["start"]
        annotations.append(entry)
    json.dump({"paragraphs": walker.paragraphs, "annotations": annotations, "changes": tracked_changes(body)},
              sys.stdout, ensure_ascii=False)


main()
