#!/usr/bin/env python3
"""Checks that every method the macOS backend's classes define is one that
something calls: a misspelt delegate method (`windowDidEnterFullscreen:` for
`windowDidEnterFullScreen:`) compiles, since protocols mark most of their
methods @optional, and is then simply never called on a Mac.

Each method an @implementation in src/platform/macos/ defines must be
  - declared by a protocol the class adopts (itself, through a superclass or
    through a protocol's own parents), as in our declarations of Apple's
    frameworks (tests/macos/sdk/), or
  - declared by a superclass (an override: NSResponder's event methods,
    NSObject's dealloc, key-value observing), or
  - declared by the class's own @interface, a class extension or a category
    in the backend: a selector of our own, which our code sends. A
    declaration there with an availability attribute restates a system
    method for its availability, and must still be a protocol's or a
    superclass's.
The selectors are read from the declarations' text (comments removed, types in
parentheses skipped), so our declarations must hold every method the backend
implements, with Apple's exact selector.

Usage: tests/macos/delegate_check.py [file.mm|file.h ...]   (default: every backend file)
"""
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
BACKEND = ROOT / "src" / "platform" / "macos"
SDK = HERE / "sdk"


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def drop_parens(text):
    """Removes every balanced (...) group, nested ones included."""
    out, depth = [], 0
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth = max(0, depth - 1)
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def selector_of(declaration):
    """`- (void)webView:(WKWebView*)w didCommitNavigation:(WKNavigation*)n` ->
    webView:didCommitNavigation:"""
    rest = drop_parens(declaration.lstrip("-+ \t\n"))
    parts = re.findall(r"(\w+)\s*:", rest)
    if parts:
        return "".join(p + ":" for p in parts)
    word = re.match(r"\s*(\w+)", rest)
    return word.group(1) if word else None


def property_selectors(declaration):
    attributes = re.match(r"@property\s*\(([^)]*)\)", declaration)
    attributes = attributes.group(1) if attributes else ""
    body = re.sub(r"^@property\s*(\([^)]*\))?", "", declaration)
    block = re.search(r"\(\s*\^\s*(\w+)\s*\)", body)
    body = re.sub(r"\b[A-Z_]+\s*\(.*$", "", body, flags=re.S)  # trailing macros: API_AVAILABLE(...)
    name = block.group(1) if block else (re.findall(r"(\w+)\s*;?\s*$", body.strip()) or [None])[-1]
    if not name:
        return []
    getter = re.search(r"getter\s*=\s*(\w+)", attributes)
    selectors = [getter.group(1) if getter else name]
    if "readonly" not in attributes:
        setter = re.search(r"setter\s*=\s*(\w+:)", attributes)
        selectors.append(setter.group(1) if setter else "set" + name[0].upper() + name[1:] + ":")
    return selectors


class Model:
    def __init__(self):
        self.superclass = {}      # class -> superclass
        self.adopts = {}          # class -> protocols (interface, extensions, categories)
        self.declared = {}        # class -> selectors declared for it
        self.own_declared = {}    # class -> {selector: restates a system method} (backend only)
        self.protocols = {}       # protocol -> selectors
        self.parents = {}         # protocol -> parent protocols
        self.implementations = []  # (class, selector, file, line)


# @interface Name<generics> (category) : Superclass<generics> <protocols>; one
# <...> after the superclass is read as the protocol list (a generic
# superclass's parameters then count as protocols nobody declares: harmless).
HEADER = re.compile(
    r"@(interface|protocol|implementation)\s+(\w+)\s*(?:<([^>]*)>)?\s*(?:\((\s*\w*\s*)\))?\s*"
    r"(?::\s*(\w+)\s*(?:<([^>]*)>)?\s*(?:<([^>]*)>)?)?\s*(?:<([^>]*)>)?")


def members(body):
    """(kind, text, line offset) of the method declarations or definitions and
    properties at the start of a line in an @interface/@protocol/@implementation body."""
    found = []
    for match in re.finditer(r"^[ \t]*([-+])[ \t]*\(", body, re.M):
        end = re.compile(r"[;{]").search(body, match.end())
        found.append(("method", body[match.start():end.start() if end else len(body)], match.start()))
    for match in re.finditer(r"^[ \t]*@property\b[^;]*;", body, re.M):
        found.append(("property", match.group(0).strip(), match.start()))
    return found


def read(model, path, backend):
    text = strip_comments(path.read_text())
    for match in HEADER.finditer(text):
        kind, name, own_angle, category, superclass, first_angle, second_angle, last_angle = match.groups()
        if kind == "protocol":
            protocols = own_angle  # @protocol Name <parents>
        elif superclass:
            protocols = second_angle or first_angle
        else:
            protocols = last_angle or (own_angle if category is None else None)
        if kind == "protocol" and text[match.end():].lstrip().startswith(";"):
            continue  # a forward declaration
        end = text.find("@end", match.end())
        body = text[match.end():end if end >= 0 else len(text)]
        protocols = [p.strip() for p in (protocols or "").split(",") if p.strip()]
        line_of = lambda offset: text.count("\n", 0, match.end() + offset) + 1
        if kind == "protocol":
            model.parents.setdefault(name, set()).update(protocols)
            selectors = model.protocols.setdefault(name, set())
            for what, declaration, _ in members(body):
                selectors.update([selector_of(declaration)] if what == "method" else property_selectors(declaration))
            continue
        if kind == "implementation":
            for what, definition, offset in members(body):
                if what == "method":
                    model.implementations.append((name, selector_of(definition), path, line_of(offset)))
            continue
        if superclass:
            model.superclass[name] = superclass
        model.adopts.setdefault(name, set()).update(protocols)
        declared = model.declared.setdefault(name, set())
        for what, declaration, _ in members(body):
            selectors = [selector_of(declaration)] if what == "method" else property_selectors(declaration)
            declared.update(selectors)
            if backend:
                restates = "API_AVAILABLE" in declaration or "API_DEPRECATED" in declaration
                for selector in selectors:
                    own = model.own_declared.setdefault(name, {})
                    own[selector] = own.get(selector, False) or restates


def protocol_selectors(model, protocol, seen=None):
    seen = seen if seen is not None else set()
    if protocol in seen:
        return set()
    seen.add(protocol)
    selectors = set(model.protocols.get(protocol, ()))
    for parent in model.parents.get(protocol, ()):
        selectors |= protocol_selectors(model, parent, seen)
    return selectors


def system_selectors(model, cls):
    """What the class's protocols and its superclasses declare."""
    selectors, current, first = set(), cls, True
    while current:
        for protocol in model.adopts.get(current, ()):
            selectors |= protocol_selectors(model, protocol)
        if not first:
            selectors |= model.declared.get(current, set())
        first = False
        current = model.superclass.get(current)
    return selectors


def check(files):
    model = Model()
    for header in sorted(SDK.rglob("*.h")):
        read(model, header, backend=False)
    for path in files:
        read(model, path, backend=True)
    faults = []
    for cls, selector, path, line in model.implementations:
        if selector is None:
            faults.append(f"{path}:{line}: a method of {cls} whose selector could not be read")
            continue
        system = system_selectors(model, cls)
        own = model.own_declared.get(cls, {})
        # The superclasses' own declarations in the backend count as overrides.
        if selector in system:
            continue
        if selector in own and not own[selector]:
            continue
        if selector in own:
            faults.append(f"{path}:{line}: {cls} restates -{selector} with an availability attribute, but no "
                          "protocol it adopts and no superclass declares it: a misspelt system method?")
        else:
            faults.append(f"{path}:{line}: {cls} defines -{selector}, which no protocol it adopts, no "
                          "superclass and no declaration of its own has: nothing calls it (a misspelt "
                          "delegate method or override?)")
    return faults, len(model.implementations)


def main():
    names = sys.argv[1:]
    files = [pathlib.Path(n) for n in names] if names else sorted(BACKEND.glob("*.h")) + sorted(BACKEND.glob("*.mm"))
    # A file given in place of a backend file of the same name replaces it.
    if names:
        given = {p.name for p in files}
        files += [p for p in sorted(BACKEND.glob("*.h")) + sorted(BACKEND.glob("*.mm")) if p.name not in given]
    faults, count = check(files)
    for fault in faults:
        print(f"FAIL {fault}")
    if faults:
        return 1
    print(f"macOS backend: {count} methods, each a protocol's, an override or our own selector")
    return 0


if __name__ == "__main__":
    sys.exit(main())
