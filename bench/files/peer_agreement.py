#!/usr/bin/env python3
"""Do we read colleagues' files as a peer word processor does, and does the peer read ours?

    bench/files/peer_agreement.py RENDER [CORPUS] [--work DIR] [--ours-only]

RENDER is the render tool of a build (build/bench/render), CORPUS a folder of real documents
(tests/corpus/tika by default). The peer is LibreOffice (`soffice`, Debian's
libreoffice-writer-nogui): a measuring tool, never a dependency of the build or the tests; the
script says so and stops where it is not installed.

For every DOC, DOCX, OpenDocument, RTF and Write file:
- pages: our page count (render) against the peer's (its PDF, by pdfinfo); files of 3 pages or more
  agree when the counts are within 10 %;
- words: the share of the peer's words (its plain text) that our text gives back, as a multiset;
  a file agrees at 95 % or more;
- our copies: each file saved by us as DOC and DOCX and read by the peer: its words against the
  peer's words of the original (95 % or more: the same words).
Prints one line per file, then a table per format.
"""

import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

FORMATS = ("doc", "docx", "odt", "rtf", "wri")
WORD = re.compile(r"\w+", re.UNICODE)


# A list's label at the start of a line ("1.", "a)", "iv.", a bullet): the peer writes it into its
# text, our text gives paragraphs without it; neither side counts it.
LABEL = re.compile(r"^[ \t]*(?:\(?(?:[0-9]+(?:\.[0-9]+)*|[a-zA-Z]|[ivxlcdmIVXLCDM]+)[.)]|[\u2022\u25e6\u25aa\u2013\u00b7-])[ \t]+",
                   re.M)


def words(text):
    # A soft hyphen is no letter but joins the word it is in.
    text = LABEL.sub("", text.replace("\u00ad", ""))
    return collections.Counter(w.lower() for w in WORD.findall(text))


def share_kept(reference, ours):
    total = sum(reference.values())
    if total == 0:
        return 1.0
    kept = sum(min(count, ours[w]) for w, count in reference.items())
    return kept / total


def peer_convert(files, target, outdir, profile):
    """Converts files in batches with one peer process each; returns nothing, outputs in outdir."""
    os.makedirs(outdir, exist_ok=True)
    # What an earlier run in the same work folder converted is kept: the peer's side never changes.
    extension = target.split(":")[0]
    files = [f for f in files
             if not os.path.exists(os.path.join(outdir, os.path.splitext(os.path.basename(f))[0] + "." + extension))]
    for start in range(0, len(files), 20):
        batch = files[start:start + 20]
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless",
                        "--convert-to", target, "--outdir", outdir] + batch,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)


def pdf_pages(path):
    try:
        out = subprocess.run(["pdfinfo", path], capture_output=True, text=True, timeout=60).stdout
    except subprocess.TimeoutExpired:
        return None
    m = re.search(r"^Pages:\s+(\d+)", out, re.M)
    return int(m.group(1)) if m else None


def render(tool, path, *args):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    try:
        r = subprocess.run([tool, path, *args], capture_output=True, timeout=180, env=env)
    except subprocess.TimeoutExpired:
        return None, b"", b""
    return r.returncode, r.stdout, r.stderr


def read_text(path):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    for encoding in ("utf-8-sig", "cp1252"):
        try:
            return data.decode(encoding)
        except UnicodeDecodeError:
            pass
    return data.decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("render")
    parser.add_argument("corpus", nargs="?",
                        default=os.path.join(os.path.dirname(__file__), "../../tests/corpus/tika"))
    parser.add_argument("--work")
    parser.add_argument("--ours-only", action="store_true",
                        help="skip the copies we save (pages and words only)")
    args = parser.parse_args()
    if not shutil.which("soffice") or not shutil.which("pdfinfo"):
        print("peer_agreement: soffice or pdfinfo is not installed; nothing measured")
        return 0
    tool = os.path.abspath(args.render)
    corpus = os.path.abspath(args.corpus)
    work = args.work or tempfile.mkdtemp(prefix="peer-agreement.")
    profile = os.path.join(work, "profile")

    files = []
    for root, _, names in os.walk(corpus):
        for name in names:
            if name.rsplit(".", 1)[-1].lower() in FORMATS:
                files.append(os.path.join(root, name))
    files.sort()

    peer_pdf, peer_txt = os.path.join(work, "peer-pdf"), os.path.join(work, "peer-txt")
    # One folder per format: files of one name in two formats do not overwrite each other.
    for fmt in FORMATS:
        group = [f for f in files if f.rsplit(".", 1)[-1].lower() == fmt]
        if group:
            peer_convert(group, "pdf", os.path.join(peer_pdf, fmt), profile)
            peer_convert(group, "txt:Text (encoded):UTF8", os.path.join(peer_txt, fmt), profile)

    copies = os.path.join(work, "ours")
    os.makedirs(copies, exist_ok=True)
    rows = []
    saved = {"doc": [], "docx": []}
    for path in files:
        stem = os.path.splitext(os.path.basename(path))[0]
        fmt = path.rsplit(".", 1)[-1].lower()
        peer_pages = pdf_pages(os.path.join(peer_pdf, fmt, stem + ".pdf"))
        peer_text = read_text(os.path.join(peer_txt, fmt, stem + ".txt"))
        status, out, err = render(tool, path, "--text")
        refused = status not in (0, 3)
        m = re.search(rb"pages: (\d+)", err)
        our_pages = int(m.group(1)) if m else None
        row = {"file": os.path.relpath(path, corpus), "format": fmt, "refused": refused,
               "peer_pages": peer_pages, "our_pages": our_pages, "words": None}
        if peer_text is not None and not refused:
            row["words"] = share_kept(words(peer_text), words(out.decode("utf-8", "replace")))
        row["peer_words"] = words(peer_text) if peer_text is not None else None
        rows.append(row)
        if not refused and not args.ours_only:
            for target in saved:
                copy = os.path.join(copies, f"{fmt}-{stem}.{target}")
                status, _, _ = render(tool, path, "--pages", "1", "--save", copy)
                if os.path.exists(copy):
                    saved[target].append((row, copy))

    copy_txt = os.path.join(work, "ours-txt")
    for target, pairs in saved.items():
        peer_convert([c for _, c in pairs], "txt:Text (encoded):UTF8", os.path.join(copy_txt, target), profile)
        for row, copy in pairs:
            text = read_text(os.path.join(copy_txt, target, os.path.splitext(os.path.basename(copy))[0] + ".txt"))
            if row["peer_words"] is None:
                row["copy_" + target] = None
            elif text is None:
                row["copy_" + target] = 0.0
            else:
                row["copy_" + target] = share_kept(row["peer_words"], words(text))

    for row in rows:
        def fmt_share(value):
            return "-" if value is None else f"{100 * value:.1f}"
        print(f"{row['format']:5} pages {row['our_pages']}/{row['peer_pages']} words {fmt_share(row['words'])}"
              f" doc {fmt_share(row.get('copy_doc'))} docx {fmt_share(row.get('copy_docx'))}"
              f"{' refused' if row['refused'] else ''}  {row['file']}")

    print(f"\nwork folder: {work}\n")
    print(f"{'format':6} {'files':>5} {'refused':>7} {'pages ±10% (≥3 p.)':>20} {'words ≥95%':>12}")
    for fmt in FORMATS:
        group = [r for r in rows if r["format"] == fmt]
        if not group:
            continue
        long = [r for r in group if r["peer_pages"] and r["peer_pages"] >= 3 and r["our_pages"]]
        close = [r for r in long if abs(r["our_pages"] - r["peer_pages"]) <= 0.1 * r["peer_pages"]]
        measured = [r for r in group if r["words"] is not None]
        good = [r for r in measured if r["words"] >= 0.95]
        pages = f"{len(close)}/{len(long)}" + (f" {100 * len(close) / len(long):.1f} %" if long else "")
        text = f"{len(good)}/{len(measured)}" + (f" {100 * len(good) / len(measured):.1f} %" if measured else "")
        print(f"{fmt:6} {len(group):5} {sum(r['refused'] for r in group):7} {pages:>20} {text:>12}")
    if not args.ours_only:
        print("\nour copies read by the peer (its words of the original, 95 % or more):")
        for target in ("doc", "docx"):
            measured = [r for r in rows if r.get("copy_" + target) is not None]
            good = [r for r in measured if r["copy_" + target] >= 0.95]
            print(f"  {target:5} {len(good)}/{len(measured)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
