"""A minimal PDF writer (Helvetica text and optional image XObjects, compressed page streams),
shared by the document fixtures and the document benchmark's input generator."""
import io
import zlib

def pdf(pages, extra_objects=None, geometry=None):
    """Builds a PDF whose pages carry the given content streams (bytes or None for a blank page).

    extra_objects: list of (object body bytes) appended after the pages; a page stream may refer to
    them as resources through the /XObject dictionary below (used for the image-only page).
    geometry: the page dictionary entries that place the page (boxes, /Rotate), the same for
    every page; an A4 media box by default.
    """
    objects = []  # object number -> body

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    page_tree = add(None)
    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    image = None
    if extra_objects:
        image = add(extra_objects[0])
    kids = []
    for content in pages:
        stream = content or b""
        data = zlib.compress(stream)
        content_obj = add(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(data) + data + b"\nendstream")
        resources = b"<< /Font << /F1 %d 0 R >>" % font
        if image:
            resources += b" /XObject << /Im1 %d 0 R >>" % image
        resources += b" >>"
        kids.append(add(b"<< /Type /Page /Parent %d 0 R %s /Resources %s /Contents %d 0 R >>"
                        % (page_tree, geometry or b"/MediaBox [0 0 595 842]", resources, content_obj)))
    objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % page_tree
    objects[page_tree - 1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (
        b" ".join(b"%d 0 R" % k for k in kids), len(kids))

    out = io.BytesIO()
    out.write(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(out.tell())
        out.write(b"%d 0 obj\n" % number + body + b"\nendobj\n")
    xref = out.tell()
    out.write(b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1))
    for offset in offsets:
        out.write(b"%010d 00000 n \n" % offset)
    out.write(b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref))
    return out.getvalue()


def text_stream(lines):
    body = b"BT /F1 12 Tf 72 770 Td 16 TL\n"
    for line in lines:
        escaped = line.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")
        body += b"(" + escaped + b") Tj T*\n"
    return body + b"ET\n"


def placed_words(words):
    """A content stream that draws each (x, y, word) at its own position in user space."""
    body = b"BT /F1 10 Tf\n"
    for x, y, word in words:
        body += b"1 0 0 1 %d %d Tm (%s) Tj\n" % (x, y, word)
    return body + b"ET\n"
