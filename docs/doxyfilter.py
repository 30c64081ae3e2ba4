#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""doxyfilter.py HEADER: the header as Doxygen should read it, on stdout.

The public headers are documented with plain C comments.  This filter turns
them into Doxygen blocks on the fly, line for line (so that warnings point at
the right lines), following the headers' own layout:

  - the first comment of the file documents the file;
  - a section banner, either a dashed box whose first line is the title or a
    one-line "/* ---- title ---- */", opens a group (one manual page) that
    lasts until the next banner;
  - a comment directly followed by declarations documents them all (up to
    the next blank line or comment): the first one, and every other one
    without a comment of its own by a copy; a one-line comment over members
    that all have their own becomes the heading of their member group;
  - a comment followed by a blank line or by another comment describes the
    section it stands in;
  - a comment after code on the same line documents that member.

Text in comments is taken literally: Doxygen's command characters are
escaped.
"""

import re
import sys

BOX_TOP = re.compile(r"^/\* -{10,}\s*$")
BOX_BOTTOM = re.compile(r"^ \* -{10,} \*/\s*$")
RULE = re.compile(r"^/\* -{3,} (.+?) -{3,} \*/\s*$")


def escape(text):
    """Comment text with Doxygen's command characters taken literally."""
    return re.sub(r"([\\@#<>&%$])", r"\\\1", text)


def group_id(prefix, title):
    words = re.findall(r"[a-z0-9]+", title.lower())
    return prefix + "_" + "_".join(words)


class Filter:
    def __init__(self, lines, prefix):
        self.lines = lines
        self.prefix = prefix
        self.out = list(lines)
        self.group = None  # the open group's id
        self.seen_file_doc = False

    def comment_end(self, i, col):
        """Index of the line where the comment starting at (i, col) ends."""
        j = i
        at = col + 2
        while self.lines[j].find("*/", at) < 0:
            j += 1
            at = 0
        return j

    def open_group(self, title):
        close = "/** @} */ " if self.group else ""
        self.group = group_id(self.prefix, title)
        return f"{close}/** @defgroup {self.group} {escape(title[:1].upper() + title[1:])}"

    def is_blank(self, i):
        return i >= len(self.lines) or not self.lines[i].strip()

    def starts_comment(self, i):
        return i < len(self.lines) and self.lines[i].lstrip().startswith("/*")

    def declarations(self, first):
        """The declarations from line first to the next blank line or
        comment, as (name, last line, documented) with documented true for a
        member with a comment of its own; and the run's last line.
        Preprocessor lines other than #define declare nothing."""
        found, depth, i, start, last = [], 0, first, first, first
        while not self.is_blank(i) and not self.starts_comment(i):
            line = self.lines[i]
            at = line.find("/*")
            code = line if at < 0 else line[:at]
            end = i if at < 0 else self.comment_end(i, at)
            if code.lstrip().startswith("#"):
                m = re.match(r"\s*#define\s+(\w+)", code)
                if m:
                    found.append((m.group(1), i, at >= 0))
                start = end + 1
            else:
                for ch in code:
                    if ch in "({":
                        depth += 1
                    elif ch in ")}":
                        depth -= 1
                    elif ch == ";" and depth == 0:
                        text = " ".join(self.lines[start:i + 1])
                        m = re.search(r"(\w+)\s*\(", text) or re.search(r"(\w+)\s*(\[[^]]*\])?\s*;", text)
                        found.append((m.group(1) if m else None, i, at >= 0))
                        start = end + 1
            last = end
            i = end + 1
        return found, last

    def trailing(self, i):
        """Marks a comment after code on line i as the member's own."""
        line = self.lines[i]
        at = line.find("/*")
        if at <= 0 or not line[:at].strip():
            return i
        end = self.comment_end(i, at)
        self.out[i] = line[:at] + "/**<" + escape(line[at + 2:])
        for k in range(i + 1, end + 1):
            self.out[k] = escape(self.lines[k])
        return end

    def run(self):
        i, n = 0, len(self.lines)
        while i < n:
            line = self.lines[i]
            stripped = line.lstrip()
            if not stripped.startswith("/*") or stripped.startswith("/**"):
                i = self.trailing(i) + 1
                continue
            j = self.comment_end(i, line.index("/*"))
            if BOX_TOP.match(line) and BOX_BOTTOM.match(self.lines[j]) and j > i + 1:
                title = self.lines[i + 1].lstrip(" *").strip().rstrip(".")
                self.out[i] = self.open_group(title)
                self.out[i + 1] = " *"
                for k in range(i + 2, j):
                    self.out[k] = escape(self.lines[k])
                self.out[j] = " * @{ */"
            elif RULE.match(line):
                self.out[i] = self.open_group(RULE.match(line).group(1)) + " */ /** @{ */"
            else:
                for k in range(i, j + 1):
                    self.out[k] = escape(self.lines[k])
                self.out[i] = self.out[i].replace("/*", "/**", 1)
                if not self.seen_file_doc:
                    self.out[i] = self.out[i].replace("/**", "/** @file", 1)
                elif self.is_blank(j + 1) or self.starts_comment(j + 1):
                    if self.group:  # describes the section: added to it from outside
                        self.out[i] = "/** @} */ " + self.out[i]
                        self.out[j] = re.sub(r"\*/\s*$", f"@addtogroup {self.group} */ /** @{{ */", self.out[j])
                else:
                    members, last = self.declarations(j + 1)
                    for k in range(j + 1, last + 1):
                        if self.out[k] == self.lines[k]:
                            self.trailing(k)
                    if len(members) > 1 and i == j and all(doc for _, _, doc in members):
                        heading = re.sub(r"^\s*/\*\*|\*/\s*$", "", self.out[i]).strip()
                        self.out[i] = f"/** @name {heading} */ /** @{{ */"
                        # after the run: a comment ending a #define line is the macro's
                        if last + 1 < len(self.out):
                            self.out[last + 1] = "/** @} */ " + self.out[last + 1]
                        else:
                            self.out[last] += "\n/*@}*/"
                    elif len(members) > 1:
                        first = members[0][0]
                        for name, at, doc in members[1:]:
                            if not doc and name != first:
                                self.out[at] += f" /**< \\copydoc {first} */"
                    j = last
            self.seen_file_doc = True
            i = j + 1
        if self.group:
            self.out[-1] += " /** @} */"
        return self.out


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    prefix = re.sub(r"\W.*", "", path.rsplit("/", 1)[-1])
    sys.stdout.write("\n".join(Filter(lines, prefix).run()))


if __name__ == "__main__":
    main()
