#!/usr/bin/env python3
"""Hostile layouts against formwerk-export's run limits.

Each case is a layout (or a run) that once made memory, disk or time grow
with what it does rather than with its rows. Each runs in a process of its
own under an address-space cap (2 GiB unless --cap says otherwise) with the
program's default limits; the table printed gives its status, the last line
it wrote to stderr, its peak resident memory and its time.

A case passes when the process ends by itself (status 0 or 1, no signal,
no abort) within its time, and with the line it should give. Exits with 1
when a case does not.

usage: hostile_layouts.py FORMWERK-EXPORT [--cap MIB] [--only NAME]
"""

import argparse
import os
import re
import resource
import struct
import subprocess
import sys
import tempfile
import time
import zlib


def report(body, script="begin\nend.", page_attrs='PaperWidth="210" PaperHeight="297"', datasets=""):
    esc = (script.replace("&", "&amp;").replace('"', "&#34;").replace("<", "&#60;")
           .replace(">", "&#62;").replace("\n", "&#13;&#10;"))
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            f'<TfrxReport Version="6.9.3" ScriptText.Text="{esc}">{datasets}'
            f'<TfrxReportPage Name="Page1" {page_attrs} LeftMargin="10" RightMargin="10" '
            f'TopMargin="10" BottomMargin="10">{body}</TfrxReportPage></TfrxReport>\n')


def rows(count, attrs, inner=""):
    return (f'<TfrxMasterData Name="Zeilen" Left="0" Width="718" Top="100" RowCount="{count}"{attrs}>'
            f'{inner}</TfrxMasterData>')


def memo(name, text, attrs=' Left="0" Top="0" Width="300" Height="18"', extra=""):
    return f'<TfrxMemoView Name="{name}"{attrs} Text="{text}"{extra}/>'


def png(width, height, shade):
    """A PNG of one colour: tiny on disk, width x height pixels of RGB decoded."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\x00" + bytes([shade, 255 - shade, (3 * shade) % 256]) * width
    compressor = zlib.compressobj(6)
    data = b"".join(compressor.compress(row) for _ in range(height)) + compressor.flush()
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def picture_blob(data):
    name = b"TPngImage"
    return (bytes([len(name)]) + name + data).hex().upper()


def cases(tmp):
    fifo = os.path.join(tmp, "fifo")
    os.mkfifo(fifo)
    pictures = "".join(
        f'<TfrxPictureView Name="Bild{i}" Left="{(i % 8) * 80}" Top="{(i // 8) * 60}" Width="80" Height="60" '
        f'Picture.PropData="{picture_blob(png(5000, 5000, i))}"/>' for i in range(40))
    return [
        ("texts of 90 million characters kept by a script",
         report(rows(1, ' Height="20"', memo("Wert", "[X]")),
                "var a, b, c, d, e, f: String;\nbegin\n  a := StringOfChar('x', 90000000); b := a + 'b';\n"
                "  c := b + 'c'; d := c + 'd'; e := d + 'e'; f := e + 'f';\nend."),
         1, r"the run's memory limit of \d+ MiB is reached"),
        ("a list of such texts",
         report(rows(1, ' Height="20"', memo("Wert", "x")),
                "var l: TStringList; i: Integer;\nbegin\n  l := TStringList.Create;\n"
                "  for i := 1 to 40 do l.Add(StringOfChar('x', 90000000) + IntToStr(i));\nend."),
         1, r"(the run's memory limit of \d+ MiB is reached|List too long)"),
        ("an array of such texts",
         report(rows(1, ' Height="20"', memo("Wert", "x")),
                "var a: array of String; i: Integer;\nbegin\n  SetLength(a, 40);\n"
                "  for i := 0 to 39 do a[i] := StringOfChar('x', 90000000) + IntToStr(i);\nend."),
         1, r"the run's memory limit of \d+ MiB is reached"),
        ("recursion with large arguments",
         report(rows(1, ' Height="20"', memo("Wert", "x")),
                "procedure R(s: String; n: Integer);\nbegin\n  if n > 0 then R(s + 'y', n - 1);\nend;\n"
                "begin\n  R(StringOfChar('x', 50000000), 60);\nend."),
         1, r"(memory limit of \d+ MiB is reached|nested too deeply|too deep)"),
        ("40 pictures of 25 megapixels",
         report(rows(1, ' Height="400"', pictures)),
         0, None),
        ("a memo text of 200 million characters",
         report(rows(1, ' Height="20" Stretched="True"',
                     memo("Riesentext", ("Wort " * 40000000), extra=' StretchMode="smActualHeight"'))),
         0, r"warning: Riesentext: a text longer than 1000000 characters is cut there"),
        ("a page of rows without height",
         report(rows(10000000, ' Height="0"', memo("Wert", "[Line]"))),
         1, r"Zeilen: more than 100000 items on page 1"),
        ("a page loop in OnManualBuild",
         report(rows(1, ' Height="20"', memo("Wert", "x")),
                "procedure Bau(Sender: TfrxComponent);\nbegin\n  while True do Engine.NewPage;\nend;\nbegin\nend.",
                'PaperWidth="210" PaperHeight="297" OnManualBuild="Bau"'),
         1, r"the report makes more than 100000 pages"),
        ("a band that splits without end",
         report(rows(1, ' Height="1e9" AllowSplit="True"',
                     memo("Anfang", "oben") + memo("Ende", "unten", ' Left="0" Top="9e8" Width="300" Height="18"'))),
         1, r"the report makes more than 100000 pages \(while printing Zeilen\)"),
        ("LoadFromFile of /dev/zero",
         report(rows(1, ' Height="100"', '<TfrxPictureView Name="Bild" Left="0" Top="0" Width="80" Height="60" '
                                         'OnBeforePrint="Laden"/>'),
                "procedure Laden(Sender: TfrxComponent);\nbegin\n  Bild.Picture.LoadFromFile('/dev/zero');\nend;\n"
                "begin\nend."),
         1, r"Picture /dev/zero: not a picture file that can be read"),
        ("LoadFromFile of a FIFO",
         report(rows(1, ' Height="100"', '<TfrxPictureView Name="Bild" Left="0" Top="0" Width="80" Height="60" '
                                         'OnBeforePrint="Laden"/>'),
                f"procedure Laden(Sender: TfrxComponent);\nbegin\n  Bild.Picture.LoadFromFile('{fifo}');\nend;\n"
                "begin\nend."),
         1, r"not a picture file that can be read"),
        ("90,000 objects below a stretching memo",
         report(rows(1, ' Height="20" Stretched="True"',
                     memo("Oben", "eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf",
                          ' Left="0" Top="0" Width="40" Height="18"', ' StretchMode="smActualHeight"') +
                     "".join(memo(f"M{i}", "x", f' Left="{(i % 7) * 100}" Top="{20 + i // 7 * 0.01:.2f}" '
                                                 'Width="90" Height="1"') for i in range(90000)))),
         0, None),
        ("a script making objects without end",
         report(rows(1, ' Height="20"', memo("Wert", "x")),
                "begin\n  while True do\n    TfrxShapeView.Create(Zeilen).SetBounds(0, 0, 10, 10);\nend."),
         1, r"objects made by the script: the run's memory limit of \d+ MiB is reached"),
        ("paper a hundred kilometres wide",
         report(rows(3, ' Height="20"', memo("Wert", "x")), page_attrs='PaperWidth="1e8" PaperHeight="297"'),
         0, r"printed on 5080 x 297 mm"),
        ("paper without width",
         report(rows(3, ' Height="20"', memo("Wert", "x")), page_attrs='PaperWidth="0" PaperHeight="297"'),
         1, r"no room"),
    ]


def run(program, layout_path, out_path, cap_bytes, timeout):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (cap_bytes, cap_bytes))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.monotonic()
    proc = subprocess.Popen([program, layout_path, out_path], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, preexec_fn=limit, env=env)
    try:
        _, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        _, err = proc.communicate()
    elapsed = time.monotonic() - start
    # This process runs one case only, so the largest child is the program.
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    lines = err.decode("utf-8", "replace").strip().splitlines()
    return proc.returncode, lines, peak, elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--cap", type=int, default=2048, help="address-space cap in MiB")
    parser.add_argument("--only")
    parser.add_argument("--timeout", type=int, default=300)
    args = parser.parse_args()
    failed = 0
    print("| case | layout | status | last line | peak | time |")
    print("|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as tmp:
        for name, layout, want_status, want_line in cases(tmp):
            if args.only and args.only not in name:
                continue
            layout_path = os.path.join(tmp, "bericht.fr3")
            with open(layout_path, "w", encoding="utf-8") as f:
                f.write(layout)
            size = os.path.getsize(layout_path)
            out_path = os.path.join(tmp, "out.pdf")
            # Each case measured by a process of its own (--measure), so the
            # peak is that case's.
            child = subprocess.run(
                [sys.executable, __file__, "--measure", args.program, layout_path, out_path,
                 str(args.cap * 1024 * 1024), str(args.timeout)],
                capture_output=True, text=True)
            status, peak_kib, elapsed, last = child.stdout.split("\t", 3)
            status = int(status)
            last = last.strip()
            ok = status == want_status and (want_line is None or re.search(want_line, last))
            failed += not ok
            shown = (last[:117] + "…") if len(last) > 118 else last
            print(f"| {name} | {size / 1e6:.1f} MB | {status} | {shown.replace('|', '/')} | "
                  f"{int(peak_kib) / 1024:.0f} MiB | {float(elapsed):.1f} s |{'' if ok else ' **FAILED**'}",
                  flush=True)
            for f in (layout_path, out_path):
                if os.path.exists(f):
                    os.remove(f)
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--measure":
        program, layout_path, out_path, cap, timeout = sys.argv[2:7]
        status, lines, peak, elapsed = run(program, layout_path, out_path, int(cap), int(timeout))
        print(f"{status}\t{peak}\t{elapsed:.2f}\t{lines[-1] if lines else ''}")
        sys.exit(0)
    sys.exit(main())
