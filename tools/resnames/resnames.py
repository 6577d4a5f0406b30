#!/usr/bin/env python3
"""resnames: writes the names of resource numbers into the program's code.

    resnames [--root DIR] [--check] [--quiet]

The program's code (apx/, its resource texts in apx/res/ left out) names strings, document
and dialog templates and controls by the symbolic ids of the generated apx/res/ids.h. This
tool finds where code still spells such a number, and where the context says it is one:

  * a local stand-in `constexpr unsigned kNoAirplane = 12675;` goes and its uses take the
    name; a stand-in in a header goes too when its name is declared nowhere else (its uses,
    qualified or not, take the name across the tree), else only its value takes the name;
  * a string number given to a string function (loadString, StringText, LoadString,
    ShowIdMessage, AfxMessageBox, ...) takes the name;
  * a number of a message (1000 and above, not a round figure) takes the name in code,
    tests and comments, unless it stands in arithmetic, in a text literal, in a line about
    exit codes or before a unit (10000 lb, 1440 percent);
  * a control number takes its name where a stand-in named like a control (kAircraftCombo,
    kDayEdit, ...) holds it, when the dialogs give that number one name only, when the
    dialogs the file names give it one, or else when one control role (a `role` block of
    the dialogs) names it;
  * a stand-in that a traits struct declares among others of its name keeps its name, and
    its value is named.

A round figure (10000, 1600) is a resource number only where the context says so: passed
to a string function, in a line that also names resources or asks for a menu or resource
id, or in a comment right after "string", "menu" or "template". Elsewhere it is a quantity.

A string the code uses that has no name yet is given one in apx/res/strings.txt: the name
of its stand-ins, where they agree and say more than "title" or "text", else a name from
its words. A place it leaves alone that names a resource without a name (a control that
several dialogs name differently and no role names, a command without a name) is listed
with the reason, so that a person can judge it, and --check fails on it; numbers left
alone by rule (quantities, arithmetic, exit codes) are listed with --all only. Running it
again changes nothing.
"""
import argparse
import collections
import os
import re
import sys

STRINGS = "apx/res/strings.txt"
DIALOGS = "apx/res/dialogs"
MENUS = "apx/res/menus.txt"
IDS_HEADER = "apx/res/ids.h"
RETIRED = "tools/resnames/retired.txt"  # the stand-ins taken away, so that later uses follow
CODE_ROOT = "apx"
SKIP_DIRS = ("apx/res/",)


def is_command(n):
    """Strings of these numbers are the prompts of commands: code means the command."""
    return n >= 32768 and not 57344 <= n < 57600  # the framework's own strings lie between

STRING_FUNCTIONS = (
    r"loadString|StringText|LoadString|LoadStringParam|ShowIdMessage|AfxMessageBox|MessageBox|"
    r"CTableFileName|ReportMessage|ShowMessage")
STRING_CALL = re.compile(r"\b(?:" + STRING_FUNCTIONS + r")\s*\(\s*(\d+)u?\b")
CAPTION_ARG = re.compile(r"\bShowIdMessage\s*\([^(),]+,\s*(\d+)u?\s*\)")
DECL = re.compile(
    r"^(?P<indent>\s*)(?P<lead>(?:static\s+|inline\s+)*)constexpr\s+(?P<type>unsigned(?:\s+int)?|UINT|int)\s+"
    r"(?P<name>k[A-Z]\w*|ID[SRDC]_[A-Z0-9_]+)\s*=\s*(?P<value>\d+)u?\s*;(?P<tail>.*)$")
ANY_DECL = re.compile(r"\bconstexpr\s+[\w:<>]+(?:\s+int)?\s+(k[A-Z]\w*|ID[SRDC]_[A-Z0-9_]+)\s*=")
CONSTEXPR_LINE = re.compile(r"\bconstexpr\b[^;\n]*;")


def declared_names(text):
    """Every name a constexpr line declares, the later declarators of a list included."""
    for line in CONSTEXPR_LINE.finditer(text):
        first = ANY_DECL.search(line.group(0))
        if first:
            yield first.group(1)
            for m in re.finditer(r",\s*(k[A-Z]\w*)\s*=", line.group(0)):
                yield m.group(1)
NOT_AN_ID_NAME = re.compile(
    r"(Width|Size|Count|Fields?|Limit|Height|Depth|Timer|Section|Length|Digits|Step|Index|Level|Exit\w*|"
    r"Max\w*|Min\w*|Interval|Period|Samples|Columns|Rows|Lines|Offset|Margin|Gap|Retries|Percent)$")
CONTROL_NAME = re.compile(
    r"^k\w*(Combo|List|ListId|Edit|Label|Button|ButtonId|Box|Check|Radio|TextId|Spin|Tree)$|^kGraph[A-Z]")
MESSAGE_NAME = re.compile(r"k(Msg|No)[A-Z]")
TEMPLATE_NAME = re.compile(r"(Dlg|Dialog|Form)(Id)?$")
UNIT_AFTER = re.compile(
    r"^\s*(lb|lbs|ft|kg|s|ms|m|nmi|%|x|percent|points?|cells?|bytes?|characters?|records?|rows?|times|minutes|"
    r"seconds|hours|days|dB|deg|feet|metres|meters|knots|kt)\b")
# Where a round figure is a resource id: a comment "string 10000", a line naming resources or
# asking for a menu or resource id.
ROUND_ID_BEFORE = re.compile(r"\b(string|menu|template)\s+$")
RESOURCE_CONTEXT = re.compile(r"\bID[SRD]_[A-Z0-9_]+\b|\b(LoadMenu|GetCurrentMenuId|GetResourceId)\b")
ARITH_BEFORE = re.compile(r"[-+*/]\s*$")
ARITH_AFTER = re.compile(r"^\s*[-+*/]\s*[\w(]|^\.\d")
NUMBER = re.compile(r"(?<![\w.'])(\d+)u?(?![\w.'])")
STOP_WORDS = {
    "the", "a", "an", "is", "are", "was", "there", "this", "that", "be", "been", "will", "for", "of", "to", "in",
    "on", "and", "or", "please", "you", "your", "it", "its", "has", "have", "with", "by", "at", "as", "s", "d",
    "from", "can", "any", "all", "do", "does", "must", "should", "which", "these", "those", "into", "than"}
GENERIC_NAMES = {
    "TITLE", "TEXT", "TITLE_TEXT", "DIALOG_TEXT", "LIST_HEADING", "HEADING", "MESSAGE", "PROMPT", "CAPTION",
    "AVAILABLE_TEXT", "SELECTED_TEXT", "TITLE_ID", "TEXT_ID", "MESSAGE_ID", "NAME", "LABEL"}


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".resnames"
    with open(tmp, "w", encoding="latin-1", newline="") as f:
        f.write(text)
    os.replace(tmp, path)


# ---- The resource texts

class Resources:
    def __init__(self, root):
        self.root = root
        self.string_lines = read(os.path.join(root, STRINGS)).split("\n")
        self.strings = {}  # id -> [name or None, text, line index]
        for i, line in enumerate(self.string_lines):
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if not fields[0].isdigit():
                continue
            name = fields[1] if len(fields) == 3 else None
            self.strings[int(fields[0])] = [name, fields[-1], i]
        self.templates = {}  # dialog id -> name or None
        self.controls = collections.defaultdict(set)  # control id -> names given it in any dialog
        self.unnamed_controls = set()
        self.dialog_controls = {}  # dialog id -> {control id: name or None}
        self.names = {}  # every name the texts give -> its number
        self.role_words = []  # (role name, control id, dialog words)
        for fn in sorted(os.listdir(os.path.join(root, DIALOGS))):
            if fn.endswith(".dlg"):
                self._read_dialogs(read(os.path.join(root, DIALOGS, fn)))
        self.commands = {}  # command id -> name
        for m in re.finditer(r"\b([A-Z_][A-Z0-9_]*)=(\d+)\b", read(os.path.join(root, MENUS))):
            self.names[m.group(1)] = int(m.group(2))
            self.commands[int(m.group(2))] = m.group(1)
        for sid, (name, _, _) in self.strings.items():
            if name:
                self.names[name] = sid
                # A command's prompt may name the command (one the program adds to a menu itself).
                if name.startswith("ID_") and is_command(sid):
                    self.commands.setdefault(sid, name)
        self.roles = collections.defaultdict(list)  # control id -> [(role name, dialog ids)]
        for name, number, words in self.role_words:
            dialogs = {int(w) if w.isdigit() else self.names.get(w) for w in words}
            self.roles[number].append((name, dialogs - {None}))
        self.added = []  # (id, name) given by this run

    def _read_dialogs(self, text):
        current = None
        role = None  # the dialog words of the role block being read
        for line in text.split("\n"):
            words = line.split("#", 1)[0].split()
            if role is not None:
                if words == ["end"]:
                    role = None
                else:
                    role.extend(words)
                continue
            if len(words) < 2:
                continue
            name, number = self._id_word(words[1])
            if name and number is not None:
                self.names[name] = number
            if number is None and name in self.names:
                number = self.names[name]
            if words[0] == "role":
                role = []
                self.role_words.append((name, number, role))
            elif words[0] == "dialog":
                if number is not None:
                    self.templates[number] = name
                    current = self.dialog_controls.setdefault(number, {})
            elif words[0] != "end" and number is not None and number >= 0:
                current[number] = name
                if name:
                    self.controls[number].add(name)
                else:
                    self.unnamed_controls.add(number)

    @staticmethod
    def _id_word(word):
        if word.lstrip("-").isdigit():
            return None, int(word)
        if "=" in word:
            name, value = word.split("=", 1)
            return name, int(value) if value.isdigit() else None
        return word, None

    def is_template_string(self, sid):
        # Document template strings: "\nAircraft\nCivil Airplane Data\naircraft.dbf\n.dbf".
        return 10000 < sid <= 10256 and "\\n" in self.strings[sid][1]

    def string_name(self, sid, stand_in_names):
        """The name of string `sid`, given now when it has none."""
        name = self.strings[sid][0]
        if name:
            return name
        prefix = "IDR_" if self.is_template_string(sid) else "IDS_"
        tried = []
        own = collections.Counter(n for n in stand_in_names if re.match(r"ID[SR]_", n))
        if own:
            tried.append(own.most_common(1)[0][0])
        counted = collections.Counter(stand_in_names)
        if counted:
            best, votes = counted.most_common(1)[0]
            best = snake(best)
            if best not in GENERIC_NAMES and (votes > 1 or len(counted) == 1):
                tried.append(prefix + best)
        words = text_words(self.strings[sid][1], template=prefix == "IDR_")
        for n in (4, 5, 6, 8):
            if words:
                tried.append(prefix + "_".join(words[:n]))
        if prefix == "IDR_":
            # Templates of one title tell apart by their table file.
            table = template_table(self.strings[sid][1])
            if table:
                tried.append(prefix + table)
        tried.extend(prefix + snake(n) for n, _ in counted.most_common() if snake(n) not in GENERIC_NAMES)
        for name in tried:
            if name not in self.names and len(name) > len(prefix):
                break
        else:
            name = (tried[0] if tried else prefix + "STRING") + "_" + str(sid)
        self.strings[sid][0] = name
        self.names[name] = sid
        self.added.append((sid, name))
        return name

    def write_strings(self):
        for sid, name in self.added:
            i = self.strings[sid][2]
            fields = self.string_lines[i].split("\t")
            self.string_lines[i] = "\t".join([fields[0], name, fields[-1]])
        write(os.path.join(self.root, STRINGS), "\n".join(self.string_lines))


def snake(stand_in):
    if re.match(r"ID[SRDC]_", stand_in):
        return stand_in[4:]
    core = re.sub(r"^k(Msg)?", "", stand_in)
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", "_", core).upper()


def template_table(text):
    parts = [p for p in text.split("\\n") if p]
    tables = [p for p in parts if p.lower().endswith(".dbf") and p.lower() != ".dbf"]
    if not tables:
        return None
    return "_".join(w.upper() for w in re.findall(r"[A-Za-z0-9]+", tables[0][:-4]))


def text_words(text, template=False):
    if template:
        parts = [p for p in text.split("\\n") if p]
        text = parts[1] if len(parts) > 1 else parts[0] if parts else text
    text = re.sub(r"\\[ntr]|%\w", " ", text)
    words = [w for w in re.findall(r"[A-Za-z0-9]+", text)]
    kept = [w.upper() for w in words if w.lower() not in STOP_WORDS]
    return kept or [w.upper() for w in words]


# ---- The code

def code_files(root):
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, CODE_ROOT)):
        dirnames.sort()
        rel = os.path.relpath(dirpath, root) + "/"
        if rel.startswith(SKIP_DIRS):
            continue
        for fn in sorted(filenames):
            if fn.endswith((".cpp", ".h")):
                yield rel + fn


def segments(line, in_block):
    """Splits a line into (kind, text) pieces: 'code', 'comment' or 'literal'."""
    out, i, start, kind = [], 0, 0, "comment" if in_block else "code"
    while i < len(line):
        if kind == "comment" and in_block:
            end = line.find("*/", i)
            if end < 0:
                break
            out.append(("comment", line[start:end + 2]))
            i = start = end + 2
            in_block, kind = False, "code"
            continue
        c = line[i]
        if line.startswith("//", i):
            out.append(("code", line[start:i]))
            out.append(("comment", line[i:]))
            return out, False
        if line.startswith("/*", i):
            out.append(("code", line[start:i]))
            start, kind, in_block = i, "comment", True
            i += 2
            continue
        if c in "\"'":
            j = i + 1
            while j < len(line) and line[j] != c:
                j += 2 if line[j] == "\\" else 1
            out.append(("code", line[start:i]))
            out.append(("literal", line[i:j + 1]))
            i = start = j + 1
            continue
        i += 1
    out.append((kind, line[start:]))
    return [s for s in out if s[1]], in_block


class Rewriter:
    def __init__(self, root, res):
        self.root, self.res = root, res
        self.files = {f: read(os.path.join(root, f)) for f in code_files(root)}
        self.changed = set()
        self.skipped = []  # (file, line, number, why): resources left without a name
        self.not_ids = []  # (file, line, number, why): numbers that are no resource id there
        self.retired = set()  # (file or "*", stand-in, id name): the stand-ins this tool took away
        path = os.path.join(root, RETIRED)
        if os.path.exists(path):
            for line in read(path).split("\n"):
                if line and not line.startswith("#"):
                    self.retired.add(tuple(line.split("\t")))
        self.retired_before = set(self.retired)
        self.decl_count = collections.Counter()

    def line_of(self, f, number, lineno):
        """The line of `f` near `lineno` that holds `number` (lines may have moved since)."""
        lines = self.files[f].split("\n")
        near = sorted(range(len(lines)), key=lambda i: abs(i + 1 - lineno))
        return next((lines[i] for i in near if re.search(r"\b%d\b" % number, lines[i])), "")

    def skip(self, f, lineno, number, why, by_rule=False):
        """A place left alone; `by_rule` when the number is no resource id there."""
        (self.not_ids if by_rule else self.skipped).append((f, lineno, number, why))

    # -- stand-ins

    def stand_ins(self):
        """Every stand-in declaration: (file, line index, match, kind)."""
        found = []
        for f, text in self.files.items():
            lines = text.split("\n")
            for i, line in enumerate(lines):
                m = DECL.match(line)
                if m:
                    kind = self.stand_in_kind(f, text, m)
                    if kind:
                        found.append((f, i, m, kind))
        return found

    def stand_in_kind(self, f, text, m):
        name, value = m.group("name"), int(m.group("value"))
        if name.startswith("IDC_") or CONTROL_NAME.search(name):
            if value in self.res.controls or value in self.res.unnamed_controls:
                return "control"
            if value < 1000:
                return None
        if name.startswith("IDD_") or (TEMPLATE_NAME.search(name) and value in self.res.templates):
            return "template" if value in self.res.templates else None
        if value not in self.res.strings or (NOT_AN_ID_NAME.search(name) and not MESSAGE_NAME.match(name)):
            return None
        if is_command(value):
            return "command"
        passed = re.search(r"\b(?:" + STRING_FUNCTIONS + r")\s*\([^;]*\b" + name + r"\b", text)
        if value >= 1000 or passed or name.startswith(("IDS_", "IDR_")):
            return "string"
        return None

    def id_name(self, kind, value, stand_ins, f, lineno):
        if kind == "string":
            return self.res.string_name(value, stand_ins.get(value, []))
        if kind == "command":
            name = self.res.commands.get(value)
            if not name:
                self.skip(f, lineno, value, "command without a name in the menus")
            return name
        if kind == "template":
            name = self.res.templates.get(value)
            if not name:
                self.skip(f, lineno, value, "dialog template without a name in the dialogs")
            return name
        names = self.res.controls.get(value, set())
        if len(names) == 1 and value not in self.res.unnamed_controls:
            return next(iter(names))
        # The dialogs the file and its companions name tell which control is meant.
        mine = {d for d in self.dialogs_of(f) if value in self.res.dialog_controls.get(d, {})}
        meant = {self.res.dialog_controls[d][value] for d in mine}
        if len(meant) == 1 and None not in meant:
            return meant.pop()
        # A role names the control the shared code means; of several, the one of its dialogs.
        roles = self.res.roles.get(value, [])
        if len(roles) > 1 and mine:
            roles = [r for r in roles if mine <= r[1]]
        if len(roles) == 1:
            return roles[0][0]
        if not names:
            self.skip(f, lineno, value, "control without a name in the dialogs")
        else:
            self.skip(f, lineno, value, "control named differently in the dialogs (%s)" % ", ".join(sorted(names)))
        return None

    def dialogs_of(self, f):
        stem = re.sub(r"\.(cpp|h)$", "", f)
        ids = set()
        for other in (stem + ".h", stem + ".cpp"):
            for m in re.finditer(r"\bIDD_[A-Z0-9_]+\b", self.files.get(other, "")):
                if m.group(0) in self.res.names:
                    ids.add(self.res.names[m.group(0)])
        return ids

    def rewrite_stand_ins(self):
        self.decl_count = collections.Counter(n for text in self.files.values() for n in declared_names(text))
        found = self.stand_ins()
        by_value = collections.defaultdict(list)
        for f, i, m, kind in found:
            if kind == "string":
                by_value[int(m.group("value"))].append(m.group("name"))
        per_file = collections.defaultdict(list)
        for f, i, m, kind in found:
            per_file[(f, m.group("name"))].append((i, m, kind))
        removed = collections.defaultdict(list)  # file -> line indexes
        renamed = []  # (file or None for the whole tree, stand-in, id name)
        everywhere = collections.defaultdict(set)  # stand-in -> (value, kind) of each declaration
        for f, i, m, kind in found:
            everywhere[m.group("name")].add((int(m.group("value")), kind))
        for (f, name), decls in sorted(per_file.items()):
            values = {int(m.group("value")) for _, m, _ in decls}
            own_decls = sum(1 for n in declared_names(self.files[f]) if n == name)
            if len(values) > 1 or (own_decls > len(decls) and all("static" in m.group("lead") for _, m, _ in decls)):
                # Members of traits structs, one per family: each keeps its name, its value is named.
                if not all("static" in m.group("lead") for _, m, _ in decls):
                    for i, m, _ in decls:
                        self.skip(f, i + 1, int(m.group("value")), "%s holds several numbers in this file" % name)
                    continue
                for i, m, kind in decls:
                    id_name = self.id_name(kind, int(m.group("value")), by_value, f, i + 1)
                    if id_name:
                        self.set_value(f, [(i, m, kind)], id_name)
                continue
            i, m, kind = decls[0]
            id_name = self.id_name(kind, values.pop(), by_value, f, i + 1)
            if not id_name:
                continue
            header = f.endswith(".h")
            # One number wherever the name is declared: every declaration goes.
            # (A control's name depends on the dialog each file means.)
            alike = kind != "control" and len(everywhere[name]) == 1 and self.decl_count[name] == sum(
                len(d) for (_, n), d in per_file.items() if n == name)
            header = header or (alike and self.decl_count[name] > 1)
            if header and self.decl_count[name] > 1 and not alike and name != id_name:
                # Declared elsewhere too (another class, a traits struct): the name stays, its value is named.
                self.set_value(f, decls, id_name)
                continue
            removed[f].extend(d[0] for d in decls)
            # Uses take the name; one spelled like the name already loses its qualifiers.
            if (None if header else f, name, id_name) not in renamed:
                renamed.append((None if header else f, name, id_name))
        for f, indexes in removed.items():
            self.remove_decls(f, indexes)
        for f, name, id_name in renamed:
            own = re.compile(r"\bconstexpr\s[^;]*\b" + name + r"\s*=")
            for other in (self.files if f is None else [f]):
                # A file that still declares a stand-in of that name means its own.
                if f is None and own.search(self.files[other]):
                    continue
                self.replace_identifier(other, name, id_name, qualified=f is None)
            if name != id_name:
                self.retired.add((f or "*", name, id_name))
        self.follow_retired()

    def follow_retired(self):
        """Uses of stand-ins retired before, in code that came after them, take the names."""
        declared = collections.defaultdict(set)  # stand-in -> files declaring it
        for f, text in self.files.items():
            for n in declared_names(text):
                declared[n].add(f)
        for scope, name, id_name in sorted(self.retired):
            if scope == "*":
                if not declared[name]:
                    for f in self.files:
                        self.replace_identifier(f, name, id_name, qualified=True)
            elif scope in self.files and scope not in declared[name]:
                self.replace_identifier(scope, name, id_name, qualified=False)

    def set_value(self, f, decls, id_name):
        lines = self.files[f].split("\n")
        for i, m, _ in decls:
            line = lines[i]
            lines[i] = line[:m.start("value")] + id_name + re.sub(r"^u", "", line[m.end("value"):])
        self.update(f, "\n".join(lines))

    def remove_decls(self, f, indexes):
        lines = self.files[f].split("\n")
        for i in sorted(indexes, reverse=True):
            # A comment above that stands with the declaration alone goes with it.
            start = i
            while start > 0 and lines[start - 1].strip().startswith("//"):
                start -= 1
            opens = start == 0 or lines[start - 1].strip() == "" or lines[start - 1].rstrip().endswith("{")
            closes = i + 1 >= len(lines) or lines[i + 1].strip() == "" or lines[i + 1].strip().startswith("}")
            if not (opens and closes):
                start = i
            del lines[start:i + 1]
        self.update(f, collapse_empty_namespaces("\n".join(lines)))

    def replace_identifier(self, f, name, id_name, qualified):
        text = self.files[f]
        if name not in text:
            return
        # A local one may be spelled with its namespaces (lower case), never through a class.
        scope = r"(?:(?:\b\w+)?::)*" if qualified else r"(?:(?<![\w:.>])(?:[a-z_]\w*::)+|(?<![\w:.>]))"
        pattern = re.compile(scope + r"\b" + name + r"\b")
        # A using-declaration of the stand-in has nothing left to bring in.
        text = re.sub(r"(?m)^[ \t]*using\s+(?:\w+::)+" + name + r"\s*;[ \t]*\n", "", text)
        self.update(f, pattern.sub(id_name, text))

    def update(self, f, text):
        if text != self.files[f]:
            self.files[f] = text
            self.changed.add(f)

    # -- bare numbers

    def rewrite_numbers(self):
        for f in list(self.files):
            lines = self.files[f].split("\n")
            in_block = False
            for i, line in enumerate(lines):
                pieces, in_block = segments(line, in_block)
                lines[i] = "".join(self.rewrite_piece(f, i + 1, kind, text, line) for kind, text in pieces)
            self.update(f, "\n".join(lines))

    def rewrite_piece(self, f, lineno, kind, text, line):
        if kind == "literal":
            return text
        calls = set()
        if kind == "code":
            calls = {m.start(1) for m in STRING_CALL.finditer(text)} | {m.start(1) for m in CAPTION_ARG.finditer(text)}
        out, last = [], 0
        for m in NUMBER.finditer(text):
            n = int(m.group(1))
            name = self.number_name(f, lineno, kind, text, line, m, n, m.start(1) in calls)
            if name:
                out.append(text[last:m.start()])
                out.append(name)
                last = m.end()
        out.append(text[last:])
        return "".join(out)

    def number_name(self, f, lineno, kind, text, line, m, n, in_call):
        if n not in self.res.strings:
            return None
        if in_call:
            return self.res.string_name(n, [])
        if n < 1000:
            return None
        if is_command(n):
            return None
        before, after = text[:m.start()], text[m.end():]
        if n % 100 == 0 and not self.round_figure_is_id(kind, before, line):
            why = "a round figure"
        elif ARITH_BEFORE.search(re.sub(r"^\s*(//+|/\*+)", "", before)) or ARITH_AFTER.search(after):
            why = "in arithmetic"
        elif re.search(r"exit|Exit|EXIT", line):
            why = "in a line about exit codes"
        elif kind == "comment" and UNIT_AFTER.search(after):
            why = "a quantity"
        elif kind == "code" and DECL.match(line):
            why = "held by a constant that is no stand-in"
        else:
            return self.res.string_name(n, [])
        self.skip(f, lineno, n, why, by_rule=True)
        return None

    def round_figure_is_id(self, kind, before, line):
        """A round figure (10000 lb, 1600 pixels) is a quantity unless its context names resources."""
        if kind == "comment":
            return bool(ROUND_ID_BEFORE.search(before))
        code = strip_comments("".join(t for k, t in segments(line, False)[0] if k == "code"))
        return bool(RESOURCE_CONTEXT.search(code))

    # -- includes

    def add_includes(self):
        names = set(self.res.names) | {n for _, n in self.res.added}
        pattern = re.compile(r"\b(?:IDS|IDR|IDD|IDC|ID)_[A-Z0-9_]+\b")
        for f in sorted(self.changed):
            text = self.files[f]
            if '#include "' + IDS_HEADER + '"' in text:
                continue
            if not any(m.group(0) in names for m in pattern.finditer(strip_comments(text))):
                continue
            self.update(f, with_include(text, IDS_HEADER))


def strip_comments(text):
    return re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)


def with_include(text, header):
    lines = text.split("\n")
    line = '#include "%s"' % header
    project = [i for i, l in enumerate(lines) if re.match(r'#include "', l)]
    if project:
        at = project[-1] + 1
        for i in project:
            if lines[i] > line:
                at = i
                break
        # Keep to the block the place falls in.
        lines.insert(at, line)
        return "\n".join(lines)
    includes = [i for i, l in enumerate(lines) if l.startswith("#include")]
    if includes:
        lines[includes[-1] + 1:includes[-1] + 1] = ["", line]
    else:
        at = next((i + 1 for i, l in enumerate(lines) if l.startswith("#pragma once")), 0)
        while at < len(lines) and lines[at].startswith("//"):
            at += 1
        lines[at:at] = [line, ""] if at < len(lines) and lines[at].strip() else [line]
    return "\n".join(lines)


def collapse_empty_namespaces(text):
    text = re.sub(r"(^|\n)namespace \{\n\n*\}  // namespace\n\n?", r"\1", text)
    text = re.sub(r"(^|\n)namespace ([\w:]+) \{\n\n*\}  // namespace \2\n?", r"\1", text)
    return re.sub(r"\n{3,}", "\n\n", text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    parser.add_argument("--check", action="store_true", help="change nothing; exit 1 while something would change")
    parser.add_argument("--quiet", action="store_true", help="list nothing that was left alone")
    parser.add_argument("--all", action="store_true", help="list the numbers left alone by rule too")
    args = parser.parse_args()
    res = Resources(args.root)
    rw = Rewriter(args.root, res)
    # A template named in one pass can tell the next which controls a file means.
    for _ in range(4):
        before = dict(rw.files)
        rw.skipped, rw.not_ids = [], []
        rw.rewrite_stand_ins()
        if rw.files == before:
            break
    rw.rewrite_numbers()
    rw.add_includes()
    if not args.quiet:
        for f, lineno, n, why in sorted(set(rw.skipped) | (set(rw.not_ids) if args.all else set())):
            print("%s:%d: %d left alone: %s" % (f, lineno, n, why))
            print("    " + rw.line_of(f, n, lineno).strip())
    print("resnames: %d files rewritten, %d strings named, %d places left alone, %d numbers no resource id" %
          (len(rw.changed), len(res.added), len(set(rw.skipped)), len(set(rw.not_ids))), file=sys.stderr)
    if args.check:
        return 1 if rw.changed or res.added or rw.retired != rw.retired_before or rw.skipped else 0
    for f in sorted(rw.changed):
        write(os.path.join(args.root, f), rw.files[f])
    if res.added:
        res.write_strings()
    if rw.retired != rw.retired_before:
        write(os.path.join(args.root, RETIRED),
              "# Stand-ins resnames took away (file, or * for the whole tree; stand-in; name).\n" +
              "".join("\t".join(r) + "\n" for r in sorted(rw.retired)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
