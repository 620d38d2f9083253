#!/usr/bin/env python3
"""Reads a picture or a workbook that tesselin-cli wrote and prints what a
test compares, as one JSON object on standard output.

  read_back.py svg FILE    {"root", "width", "height", "viewBox", "title",
                            "texts": [...], "fontFamilies": [...]}
  read_back.py xlsx FILE   {"sheets": [...], "freeze": "A2",
                            "rows": [[{"value", "type", "bold"}, ...], ...]}
                            (type: "empty", "bool", "number", "formula" or
                            "text"; a text as Excel reads it, its _xHHHH_
                            escapes decoded)
  read_back.py xlsx-ends FILE   {"rows": count, "first": [...], "last": [...]}
                            (the values of the first and the last row)
  read_back.py csv FILE    [[field, ...], ...] of a UTF-8 CSV file

Exits 3 when a module it needs is missing, so that the test can skip.
"""

import json
import re
import sys

# A workbook's escape of one UTF-16 unit in a text (ECMA-376 Part 1,
# 22.9.2.19 ST_Xstring), which openpyxl leaves as it is and Excel decodes.
ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")


def excel_text(text):
    return ESCAPE.sub(lambda match: chr(int(match.group(1), 16)), text)


def read_svg(path):
    import xml.etree.ElementTree as ElementTree

    ns = "{http://www.w3.org/2000/svg}"
    root = ElementTree.parse(path).getroot()
    texts = ["".join(element.itertext()) for element in root.iter(ns + "text")]
    families = sorted({e.get("font-family") for e in root.iter() if e.get("font-family")})
    title = root.find(ns + "title")
    return {
        "root": root.tag,
        "width": root.get("width"),
        "height": root.get("height"),
        "viewBox": root.get("viewBox"),
        "title": title.text if title is not None else None,
        "texts": texts,
        "fontFamilies": families,
    }


def read_xlsx(path):
    try:
        import openpyxl
    except ImportError:
        sys.exit(3)
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for cell in row:
            if cell.value is None:
                kind = "empty"
            elif cell.data_type == "f":
                kind = "formula"
            elif isinstance(cell.value, bool):
                kind = "bool"
            elif isinstance(cell.value, (int, float)):
                kind = "number"
            else:
                kind = "text"
            value = cell.value
            if kind == "number":
                value = float(value)
            elif kind == "text":
                value = excel_text(value)
            cells.append({"value": value, "type": kind, "bold": bool(cell.font and cell.font.b)})
        rows.append(cells)
    return {"sheets": book.sheetnames, "freeze": sheet.freeze_panes, "rows": rows}


def read_xlsx_ends(path):
    try:
        import openpyxl
    except ImportError:
        sys.exit(3)
    sheet = openpyxl.load_workbook(path, read_only=True).worksheets[0]
    count, first, last = 0, None, None
    for row in sheet.iter_rows(values_only=True):
        values = [value for value in row]
        if first is None:
            first = values
        last = values
        count += 1
    return {"rows": count, "first": first, "last": last}


def read_csv(path):
    import csv

    with open(path, newline="", encoding="utf-8-sig") as f:
        return list(csv.reader(f))


def main():
    readers = {"svg": read_svg, "xlsx": read_xlsx, "xlsx-ends": read_xlsx_ends, "csv": read_csv}
    if len(sys.argv) != 3 or sys.argv[1] not in readers:
        sys.stderr.write(__doc__)
        sys.exit(2)
    reader = readers[sys.argv[1]]
    json.dump(reader(sys.argv[2]), sys.stdout, ensure_ascii=False)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
