#!/usr/bin/env python3
"""Builds the interaction tables of the clinical checks (src/clinical/tables/*.json) from the
reference text in Markdown, so that no word, member or Turkish sentence is ever retyped.

    python3 tools/make_interaction_tables.py REFERENCE.md src/clinical/tables

The reference text holds three sections read here, found by their headings:
  "Drug identity and interaction matching"       word lists, abbreviations, qualified phrases
                                                 and the ATC class rows;
  "Mechanism screening"                          prodrugs, class rows with weights, enzyme and
                                                 transporter rows;
  "Known pairs, food and alcohol rules and sources"  sources, pair rules, food and alcohol rules.

Every list that announces its length ("(42 members)", "(61 words)") is checked against it, and
each table's row count is checked against the count the text gives, so a change of layout fails
loudly instead of shipping a short table.

One deliberate correction: the row "P-gp (taşıyıcı)" is a transporter (its own name says so),
so it is written with "transporter": true whatever the row says; its findings then speak of a
transporter, not an enzyme.
"""
import json
import re
import sys
from pathlib import Path

QUOTED = re.compile(r'"([^"]*)"')


def section(lines, title):
    """The lines of the section whose heading ends with the title, up to the next heading."""
    start = next(i for i, l in enumerate(lines) if l.startswith("# ") and l.rstrip().endswith(": " + title))
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("# ")), len(lines))
    return lines[start + 1 : end]


def quoted_words(line):
    return QUOTED.findall(line)


def counted_list(count, rest):
    """The comma-separated members after a count the text announced; "none" for an empty list."""
    n, rest = int(count), rest.strip()
    items = [] if n == 0 and rest == "none" else [s.strip() for s in rest.split(",")]
    assert len(items) == n, (n, items)
    return items


def counted(key, names):
    """'side A (1)' -> ('side A', '1') when the name is one of the names, else None."""
    m = re.match(r"(" + "|".join(names) + r") \((\d+)(?: members)?\)$", key)
    return (m.group(1), m.group(2)) if m else None


def whole_quote(value):
    """The text of a line's value that is one quoted sentence (it may hold quotes itself)."""
    value = value.strip()
    assert value.startswith('"') and value.endswith('"'), value
    return value[1:-1]


def table_rows(lines, header):
    """Rows of the pipe table whose header row starts with the header cells."""
    i = next(k for k, l in enumerate(lines) if l.strip().startswith(header))
    rows = []
    for line in lines[i + 2 :]:
        line = line.strip()
        if not line.startswith("|"):
            break
        rows.append([c.strip() for c in line.strip("|").split("|")])
    return rows


def severity(text):
    m = re.search(r"severity `(\w+)`", text)
    assert m, text
    return m.group(1)


def source_row(text):
    m = re.search(r"source row (\d+)", text)
    assert m, text
    return int(m.group(1))


def field(lines, i, name):
    """The value of '   - name: ...' at line i."""
    prefix = "   - " + name + ":"
    assert lines[i].startswith(prefix), (name, lines[i])
    return lines[i][len(prefix) :]


def identity_tables(lines):
    words = {}
    for key, name, count in (
        ("salt", "_saltCanon", 61),
        ("nonIdentity", "_nonIdentityCanon", 40),
        ("phraseHeads", "_phraseCanon", 2),
    ):
        line = next(l for l in lines if l.strip().startswith("- `" + name + "`:"))
        words[key] = quoted_words(line)
        assert len(words[key]) == count, (key, len(words[key]))
    line = next(l for l in lines if "`_mineralKeys` are the canonical forms of" in l)
    minerals, keepers = line.split("A mineral word is dropped")
    words["minerals"] = quoted_words(minerals)
    words["mineralKeepers"] = quoted_words(keepers.split("Every other word")[0])
    assert len(words["minerals"]) == 6 and len(words["mineralKeepers"]) == 7, words

    abbreviations = [[a, e] for a, e in table_rows(lines, "| abbreviation | expansion |")]
    assert len(abbreviations) == 13, len(abbreviations)

    phrases = []
    for line in lines:
        m = re.match(r'\s+\d+\. pattern "(.*)", tag "(@\w+)"[;.]$', line)
        if m:
            phrases.append({"pattern": m.group(1), "tag": m.group(2)})
    assert len(phrases) == 3, phrases

    atc = [{"prefix": p, "keys": [k.strip() for k in keys.split(",")]} for p, keys in table_rows(lines, "| prefix | keys |")]
    assert len(atc) == 67, len(atc)
    return words, abbreviations, phrases, atc


def numbered_blocks(lines, intro):
    """Blocks of numbered rows ('1. `id`: ...' and their '   - ' lines) after the intro line."""
    i = next(k for k, l in enumerate(lines) if l.startswith(intro))
    blocks = []
    for line in lines[i + 1 :]:
        if re.match(r"\d+\. `", line):
            blocks.append([line])
        elif line.startswith("   - ") and blocks:
            blocks[-1].append(line)
        elif line.strip() == "":
            continue
        else:
            break
    return blocks


def head(block):
    m = re.match(r"\d+\. `([^`]+)`: (.*)$", block[0])
    assert m, block[0]
    return m.group(1), m.group(2)


def mechanism_tables(lines):
    prodrugs = [{"member": m, "advice": whole_quote(a)} for m, a in table_rows(lines, "| prodrug member | advice |")]
    assert [p["member"] for p in prodrugs] == ["kodein", "tramadol", "tamoksifen", "klopidogrel"], prodrugs

    classes = []
    for block in numbered_blocks(lines, "The class rows, in order"):
        cid, rest = head(block)
        m = re.match(r'title "(.*)"; severity `(\w+)`; threshold (\d+); source row (\d+)\.$', rest)
        assert m, rest
        row = {"id": cid, "title": m.group(1), "severity": m.group(2), "threshold": int(m.group(3)),
               "source": int(m.group(4)), "why": whole_quote(field(block, 1, "why")),
               "advice": whole_quote(field(block, 2, "advice")), "weights": []}
        for line in block[3:]:
            key, value = line[5:].split(":", 1)
            w = counted(key, ["weight 1", "weight 2", "weight 3"])
            assert w, line
            row["weights"].append({"weight": int(w[0][-1]), "members": counted_list(w[1], value)})
        classes.append(row)
    assert [c["id"] for c in classes] == ["qt", "serotonerjik", "antikolinerjik", "sss", "kanama", "hiperkalemi"]

    roles = []
    for block in numbered_blocks(lines, "The enzyme and transporter rows, in order"):
        name, rest = head(block)
        m = re.match(r"transporter (yes|no); source row (\d+)\.$", rest)
        assert m, rest
        row = {"name": name, "transporter": m.group(1) == "yes", "source": int(m.group(2)),
               "inhibitors": [], "inducers": [], "substrates": [], "memberSources": {},
               "advice": None, "contraindicated": {}}
        for line in block[1:]:
            key, value = line[5:].split(":", 1)
            kind = counted(key, ["inhibitors", "inducers", "substrates"])
            if kind:
                row[kind[0]] = counted_list(kind[1], value)
            elif key == "member sources":
                for part in value.split(";"):
                    member, src = part.split(":")
                    row["memberSources"][member.strip()] = int(src.strip().removeprefix("row "))
            elif key == "advice":
                row["advice"] = whole_quote(value)
            elif key == "contraindicated":
                for part in value.split(";"):
                    member, inhibitors = part.strip().split(" with ")
                    row["contraindicated"][member] = [s.strip() for s in inhibitors.split(",")]
            else:
                raise AssertionError(line)
        if name.startswith("P-gp"):
            row["transporter"] = True  # see the module note
        roles.append(row)
    assert len(roles) == 8, len(roles)
    return prodrugs, classes, roles


def rule_rows(blocks, with_label):
    rows = []
    for block in blocks:
        rid, rest = head(block)
        row = {"id": rid}
        if with_label:
            row["label"] = re.match(r'label "([^"]*)";', rest).group(1)
        row["severity"] = severity(rest)
        row["source"] = source_row(rest)
        for line in block[1:]:
            key, value = line[5:].split(":", 1)
            members = counted(key, ["side A", "side B", "drugs"])
            if members:
                name = {"side A": "sideA", "side B": "sideB", "drugs": "drugs"}[members[0]]
                row[name] = counted_list(members[1], value)
            elif key in ("title", "why", "advice"):
                row[key] = whole_quote(value)
            else:
                raise AssertionError(line)
        rows.append(row)
    return rows


def known_pair_tables(lines):
    sources = []
    for row, title, _kind in table_rows(lines, "| row | title | link |"):
        sources.append({"row": int(row), "title": whole_quote(title)})
    assert [s["row"] for s in sources] == list(range(1, 20)), sources

    pairs = rule_rows(numbered_blocks(lines, "The pair rules, in the order"), False)
    assert len(pairs) == 23, len(pairs)
    food = rule_rows(numbered_blocks(lines, "The food rules, in order"), True)
    assert len(food) == 7, len(food)
    alcohol = rule_rows(numbered_blocks(lines, "The alcohol rules, in order"), True)
    assert len(alcohol) == 5 and all(r["label"] == "Alkol" for r in alcohol), alcohol
    for r in pairs + food + alcohol:
        missing = {"title", "why", "advice"} - r.keys()
        assert not missing, (r["id"], missing)
    return sources, pairs, {"food": food, "alcohol": alcohol}


def write(out, name, value):
    text = json.dumps(value, ensure_ascii=False, indent=1) + "\n"
    (out / name).write_text(text, encoding="utf-8")
    print(f"{name}: {len(text)} bytes")


def main(reference, out):
    lines = Path(reference).read_text(encoding="utf-8").splitlines()
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    words, abbreviations, phrases, atc = identity_tables(section(lines, "Drug identity and interaction matching"))
    prodrugs, classes, roles = mechanism_tables(section(lines, "Mechanism screening"))
    sources, pairs, dietary = known_pair_tables(section(lines, "Known pairs, food and alcohol rules and sources"))
    write(out, "identity_words.json", words)
    write(out, "abbreviations.json", abbreviations)
    write(out, "qualified_phrases.json", phrases)
    write(out, "atc_classes.json", atc)
    write(out, "prodrugs.json", prodrugs)
    write(out, "mechanism_classes.json", classes)
    write(out, "enzyme_roles.json", roles)
    write(out, "sources.json", sources)
    write(out, "pair_rules.json", pairs)
    write(out, "dietary_rules.json", dietary)


if __name__ == "__main__":
    main(*sys.argv[1:3])
