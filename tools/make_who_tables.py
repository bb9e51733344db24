#!/usr/bin/env python3
"""Builds the WHO growth reference files of the growth calculators from the published tables.

    python3 tools/make_who_tables.py DATA/who-growth assets/who \
        src/calculators/who_wfa_tables.cpp

Source folder (see its SOURCE.md):
  anthro-0-5y-daily/          WHO Child Growth Standards 2006, expanded daily / 0.1 cm tables
                              (R package "anthro"): bmianthro, lenanthro, hcanthro, acanthro,
                              wflanthro, wfhanthro; sex 1 = boys, 2 = girls.
  who-monthly-tables/         WHO-published monthly tables: Growth Reference 2007 BMI and
                              height for age 61-228 months, weight for age 61-120 months, and the
                              0-5 year weight-for-age standard by month 0-60.

Output 1: sixteen files <name>.bin, each a bare sequence of little-endian binary64 numbers, one
(L, M, S) row after another, no header:
  bmi_{boys,girls}_daily   days 0-1856 (1857 rows)      bmianthro
  bmi_{boys,girls}_5to19   months 61-228 (168 rows)     bmi_*_z_WHO2007_exp
  hfa_{boys,girls}_daily   days 0-1856 (1857 rows)      lenanthro
  hfa_{boys,girls}_5to19   months 61-228 (168 rows)     hfa_*_z_WHO2007_exp
  hcfa_{boys,girls}        days 0-1856 (1857 rows)      hcanthro
  acfa_{boys,girls}        days 91-1856 (1766 rows)     acanthro
  wfl_{boys,girls}         45.0-110.0 cm (651 rows)     wflanthro
  wfh_{boys,girls}         65.0-120.0 cm (551 rows)     wfhanthro

Output 2: a C++ source with the built-in weight-for-age tables (months 0-60 from
wfa_*_0_5_zscores, months 61-120 from wfa_*_z_WHO2007_exp), the numbers copied as written.

Every table's key column is checked to run without gaps over the expected range; any surprise
stops the tool. Nothing is recomputed: each number is the source's decimal text.
"""
import struct
import sys
from pathlib import Path


def read_rows(path):
    lines = Path(path).read_text(encoding="utf-8").splitlines()
    header = lines[0].split("\t")
    return header, [dict(zip(header, line.split("\t"))) for line in lines[1:] if line.strip()]


def fail(message):
    sys.exit("make_who_tables: " + message)


def daily(src, file, sex, key, first, last, step=1.0):
    """The (L, M, S) texts of one sex of an anthro table, keyed from first to last by step."""
    _, rows = read_rows(src / "anthro-0-5y-daily" / file)
    rows = [r for r in rows if r["sex"] == sex]
    count = round((last - first) / step) + 1
    if len(rows) != count:
        fail(f"{file} sex {sex}: {len(rows)} rows, expected {count}")
    for i, r in enumerate(rows):
        if abs(float(r[key]) - (first + i * step)) > 1e-9:
            fail(f"{file} sex {sex}: row {i} has {key} {r[key]}")
    return [(r["l"], r["m"], r["s"]) for r in rows]


def monthly(src, file, first, last):
    _, rows = read_rows(src / "who-monthly-tables" / file)
    if [int(r["Month"]) for r in rows] != list(range(first, last + 1)):
        fail(f"{file}: months are not {first}-{last}")
    return [(r["L"], r["M"], r["S"]) for r in rows]


def tables(src):
    out = {}
    for sex, code in (("boys", "1"), ("girls", "2")):
        out[f"bmi_{sex}_daily"] = daily(src, "bmianthro.txt", code, "age", 0, 1856)
        out[f"bmi_{sex}_5to19"] = monthly(src, f"bmi_{sex}_z_WHO2007_exp.txt", 61, 228)
        out[f"hfa_{sex}_daily"] = daily(src, "lenanthro.txt", code, "age", 0, 1856)
        out[f"hfa_{sex}_5to19"] = monthly(src, f"hfa_{sex}_z_WHO2007_exp.txt", 61, 228)
        out[f"hcfa_{sex}"] = daily(src, "hcanthro.txt", code, "age", 0, 1856)
        out[f"acfa_{sex}"] = daily(src, "acanthro.txt", code, "age", 91, 1856)
        out[f"wfl_{sex}"] = daily(src, "wflanthro.txt", code, "length", 45.0, 110.0, 0.1)
        out[f"wfh_{sex}"] = daily(src, "wfhanthro.txt", code, "height", 65.0, 120.0, 0.1)
    return out


def write_bins(out_dir, data):
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, rows in data.items():
        values = [float(v) for row in rows for v in row]
        (out_dir / f"{name}.bin").write_bytes(struct.pack(f"<{len(values)}d", *values))


def cpp_rows(rows):
    return "\n".join(f"    {l}, {m}, {s}," for l, m, s in rows)


def write_cpp(path, src):
    parts = {}
    for sex in ("boys", "girls"):
        parts[f"{sex}0"] = monthly(src, f"wfa_{sex}_0_5_zscores.txt", 0, 60)
        parts[f"{sex}61"] = monthly(src, f"wfa_{sex}_z_WHO2007_exp.txt", 61, 120)
    text = f"""// Written by tools/make_who_tables.py from the WHO-published weight-for-age tables; do not edit.
// Months 0-60: WHO Child Growth Standards 2006 (wfa_*_0_5_zscores); months 61-120: WHO Growth
// Reference 2007 (wfa_*_z_WHO2007_exp). Origin and licence: assets/who/SOURCE.md.
#include "calculators/who_wfa_tables.h"

// clang-format off
namespace davo {{

const double kWfaBoys0to60[61 * 3] = {{
{cpp_rows(parts["boys0"])}
}};

const double kWfaGirls0to60[61 * 3] = {{
{cpp_rows(parts["girls0"])}
}};

const double kWfaBoys61to120[60 * 3] = {{
{cpp_rows(parts["boys61"])}
}};

const double kWfaGirls61to120[60 * 3] = {{
{cpp_rows(parts["girls61"])}
}};

}}  // namespace davo
// clang-format on
"""
    Path(path).write_text(text, encoding="utf-8")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    src = Path(sys.argv[1])
    write_bins(Path(sys.argv[2]), tables(src))
    write_cpp(sys.argv[3], src)


if __name__ == "__main__":
    main()
