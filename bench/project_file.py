#!/usr/bin/env python3
"""Project files for the benchmark: one folder item, in the engine's format (INI, CR LF,
code page 932).

    project_file.py OUT --source DIR --destination DIR [--history DIR] [--complete]
                        [--max-history N] [--pack] [--sub-folder NAME] [--verify]

Paths are Windows paths (e.g. Q:\\medium\\src\\base). Each run of the benchmark writes the
project anew, so that every run starts from the same counters (a standard run stays a
standard run, a complete run a complete run).
"""

import argparse

def header(title):
    """The comment block that opens the files the programs create."""
    return [title, ";Copyright (C) Tarvix. All rights reserved.", "",
            ";Modification this file may get involved in trouble.",
            ";Please do not modificate this file directly.", "", ""]


HEADER = header(";Orvane for Windows 9x/NT Project File")


def folder(path):
    return path if path.endswith("\\") else path + "\\"


def project_text(source, destination, history="", complete=False, max_history=0, pack=False,
                 sub_folder="tree", name="ベンチマーク", at_start=False, verify=False):
    date = "46000.5"
    lines = HEADER + [
        "[Project]",
        f"Name={name}",
        "Version=1",
        f"FirstCreatedDate={date}",
        f"UpdateDate={date}",
        f"PreviousExecuted={date}",
        f"LastExecutedDate={date}",
        f"Destination={folder(destination)}",
        f"HistoryDestination={folder(history) if history else ''}",
        "SourceItems=1",
        "Compression=0",
        "ConfirmFileCheck=0",
        "ConfirmDeleteFile=0",
        "CheckDestinationSerial=0",
        "DestinationSerial=",
        "HistoryDestinationSerial=",
        "ErrorRange=3",
    ] + (["VerifyCopies=1"] if verify else []) + [
        "[ExecuteOption]",
        "Appointment=0",
        "Interval=90",
        "IdleTime=5",
        # 0: every run is a complete run; 5: five standard runs before a complete one.
        f"PerfectInterval={0 if complete else 5}",
        "NormalDone=0",
        f"MaxHistory={max_history}",
        f"ExecuteOnStarting={1 if at_start else 0}",
        "[Item0]",
        "Category=1",
        "Timing=0",
        f"Address={source.rstrip(chr(92))}",
        "SubFolder=1",
        "FileMask=*.*",
        "ExcludeMask=",
        "Synchronize=1",
        "UseTable=0",
        f"Compression={1 if pack else 0}",
        f"DestinationSubFolder={sub_folder}",
    ]
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


LIST_HEADER = header(";Orvane for Windows 9x/NT Initilization File")


def write_list(out, projects):
    """The resident program's project list "_orvane.prj": every project active."""
    lines = LIST_HEADER + ["[Lists]"] + [f"{p}=1" for p in projects]
    with open(out, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


def write_project(out, **kw):
    data = project_text(**kw)
    with open(out, "wb") as f:
        f.write(data)


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("out")
    a.add_argument("--source", required=True)
    a.add_argument("--destination", required=True)
    a.add_argument("--history", default="")
    a.add_argument("--complete", action="store_true")
    a.add_argument("--max-history", type=int, default=0)
    a.add_argument("--pack", action="store_true")
    a.add_argument("--sub-folder", default="tree")
    a.add_argument("--verify", action="store_true", help="VerifyCopies: each copy read back")
    o = a.parse_args()
    write_project(o.out, source=o.source, destination=o.destination, history=o.history,
                  complete=o.complete, max_history=o.max_history, pack=o.pack,
                  sub_folder=o.sub_folder, verify=o.verify)


if __name__ == "__main__":
    main()
