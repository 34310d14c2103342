#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every window of Arvendo as a screen reader meets it, through the real AT-SPI
tree: the program runs on a virtual display of its own with a session bus of
its own (and the accessibility bus that bus starts), each tool is opened from
the menu, its buttons and the pointer as a user would (a book chosen, the About
box, the roll question and the spell search among them), and every window is
walked. A control that takes the focus must have a name, without spaces around
it, and a combo box must be named for what it chooses, not for the value it
shows; windows, frames, pages and the entries of lists and trees must be named
too, and no header may read as a bare number.

    atspi_tree_test.py ARVENDO SAMPLE_DATA [LANG...]   (default: en it)
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Every wait below has its bound; this one ends the whole run, whatever hangs.
TOTAL_SECONDS = 90
STEP_SECONDS = 20


def main():
    if os.environ.get("ARVENDO_ATSPI_BUS") != "1":
        # A display and a session bus of our own: the accessibility bus and
        # its registry, started by that bus on demand, work on that display
        # (the registry makes the clicks and keys below), and stop with it.
        with Display() as display:
            env = dict(os.environ, ARVENDO_ATSPI_BUS="1", DISPLAY=display.name)
            for v in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"):
                env.pop(v, None)
            try:
                return subprocess.run(
                    ["dbus-run-session", "--", sys.executable] + sys.argv,
                    env=env, timeout=TOTAL_SECONDS + 15).returncode
            except subprocess.TimeoutExpired:
                print("FAIL: the run did not end in time")
                return 1
    signal.signal(signal.SIGALRM, lambda *_: (print("FAIL: timed out"), os._exit(1)))
    signal.alarm(TOTAL_SECONDS)
    program, sample = sys.argv[1], sys.argv[2]
    languages = sys.argv[3:] or ["en", "it"]
    faults = []
    for lang in languages:
        faults += CheckLanguage(program, sample, lang, os.environ["DISPLAY"])
    for f in faults:
        print("FAIL:", f)
    print("%d windows walked" % Walked[0])
    return 1 if faults else 0


class Display:
    """An Xvfb of our own, on the first free display number."""

    def __enter__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        deadline = time.monotonic() + STEP_SECONDS
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip():
            raise SystemExit("FAIL: Xvfb did not start")
        self.name = ":" + number.decode().strip()
        return self

    def __exit__(self, *_):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def Until(what, condition, seconds=STEP_SECONDS):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise TimeoutError(what)


def Safe(call, default=None):
    try:
        return call()
    except Exception:
        return default


def Children(node):
    return [c for c in (Safe(lambda: node.getChildAtIndex(i))
                        for i in range(Safe(lambda: node.childCount, 0))) if c is not None]


def Find(node, role, name, depth=0, role_only=False):
    """The first node below `node` of `role` (a role name) whose name is `name`."""
    if depth > 30:
        return None
    if Safe(node.getRoleName) == role and (role_only or Safe(lambda: node.name) == name):
        return node
    for c in Children(node):
        hit = Find(c, role, name, depth + 1, role_only)
        if hit:
            return hit
    return None


def Press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "Press", "click", "toggle", "activate"):
            action.doAction(i)
            return
    action.doAction(0)


def Click(node):
    """A click of the pointer at the middle of `node`, as the user makes it:
    unlike an action, it returns at once when the click opens a modal window."""
    import pyatspi
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(e.x + e.width // 2, e.y + e.height // 2, "b1c")


def States(node):
    import pyatspi
    s = node.getState()
    return {name for name, st in (("focusable", pyatspi.STATE_FOCUSABLE),
                                  ("showing", pyatspi.STATE_SHOWING))
            if s.contains(st)}


# Roles whose nodes are containers or entries a screen reader names aloud.
NAMED_ROLES = {"frame", "dialog", "panel", "list item", "tree item", "table cell", "page tab"}
# Roles whose nodes are parts of other controls, read through their owners.
PART_ROLES = {"scroll bar", "menu bar", "popup menu", "separator", "tool tip", "label",
              "text", "tree", "list", "table", "column header", "page tab list", "window",
              "filler", "unknown", "redundant object"}


Walked = [0]


def Faults(window, title, lang):
    Walked[0] += 1
    out = []

    def where(node):
        return "%s [%s]: %s %r" % (lang, title, Safe(node.getRoleName), Safe(lambda: node.name))

    def walk(node, depth):
        if depth > 40:
            return
        role = Safe(node.getRoleName, "")
        name = Safe(lambda: node.name, "") or ""
        states = Safe(lambda: States(node), set())
        if name != name.strip():
            out.append(where(node) + " has spaces around its name")
        focusable = "focusable" in states and role not in PART_ROLES
        if (focusable or role in NAMED_ROLES) and not name.strip():
            out.append(where(node) + " has no name")
        if role in ("column header", "table column header") and name.strip().isdigit():
            out.append(where(node) + " reads as a number")
        if role == "combo box" and name:
            import pyatspi
            chosen = {Safe(lambda: i.name) for c in Children(node) for i in Children(c)
                      if Safe(lambda: i.getState().contains(pyatspi.STATE_SELECTED))}
            if name in chosen:
                out.append(where(node) + " is named for its value, not for what it chooses")
        for c in Children(node):
            walk(c, depth + 1)

    walk(window, 0)
    return out


def CheckLanguage(program, sample, lang, display):
    import pyatspi
    faults = []
    work = tempfile.mkdtemp(prefix="arvendo-atspi-")
    data = os.path.join(work, "data")
    shutil.copytree(sample, data)
    env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               DISPLAY=display, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_STATE_HOME=os.path.join(work, "state"),
               XDG_RUNTIME_DIR=os.path.join(work, "run"), ARVENDO_LANG=lang)
    env.pop("QT_QPA_PLATFORM", None)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    app = subprocess.Popen([program, "--data", data], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def application():
            for a in Children(pyatspi.Registry.getDesktop(0)):
                if Safe(lambda: a.get_process_id()) == app.pid or \
                        (Safe(lambda: a.name) == "arvendo" and Children(a)):
                    return a if Children(a) else None
            return None

        root = Until("the program on the accessibility bus", application)
        main = Until("the main window", lambda: next(iter(Children(root)), None))
        main_title = main.name

        def windows():
            return [w for w in Children(root)]

        def new_window(before, what):
            """The window that was not there `before`."""
            def appeared():
                known = {hash(Safe(lambda: w.path, id(w))) for w in before}
                for w in windows():
                    if hash(Safe(lambda: w.path, id(w))) not in known and Children(w):
                        return w
                return None
            return Until(what, appeared)

        def press_menu(*indices):
            """Presses the entries at `indices`, from the main window's menu bar."""
            node = Until("the menu bar", lambda: next(
                (c for c in Children(main) if Safe(c.getRoleName) == "menu bar"), None))
            for i in indices:
                def entry():
                    # Below a menu bar its entries; below an entry, its menu's.
                    holder = node if Safe(node.getRoleName) == "menu bar" else \
                        next(iter(Children(node)), None)
                    items = [c for c in Children(holder) if Safe(c.getRoleName) == "menu item"] \
                        if holder else []
                    return items[i] if items else None
                item = Until("menu entry %d" % i, entry)
                Press(item)
                node = item

        def open_from_menu(what, *indices):
            before = windows()
            press_menu(*indices)
            window = new_window(before, what)
            faults.extend(Faults(window, what, lang))
            return window

        def modal(what, button):
            """Opens a modal window with a click on `button` (it is on top),
            walks it and closes it with Escape."""
            before = windows()
            Click(button)
            window = new_window(before, what)
            faults.extend(Faults(window, what, lang))
            pyatspi.Registry.generateKeyboardEvent(0xff1b, None, pyatspi.KEY_SYM)
            Until("%s closed" % what, lambda: len(windows()) == len(before))

        def buttons(window):
            return [c for c in Children(window) if Safe(c.getRoleName) == "push button"]

        faults.extend(Faults(main, "main window", lang))
        dice = open_from_menu("Dice Roller", 0, 0)
        # Critical Hit, with no line chosen, asks for the roll first.
        modal("the roll to resolve", buttons(dice)[0])
        spell = open_from_menu("Spell View", 0, 1)
        # The Spell View opens the Global View beside itself.
        global_view = new_window([main, dice, spell], "Global View")
        faults.extend(Faults(global_view, "Global View", lang))
        faults.extend(Faults(spell, "Spell View beside the Global View", lang))
        # Its second button from the end is Search.
        modal("the spell search", buttons(spell)[-2])
        open_from_menu("Spell Finder", 0, 2)
        open_from_menu("Roll Log", 0, 5)
        open_from_menu("Encounter", 0, 6)
        open_from_menu("help", 1, 0)
        book = open_from_menu("Book Manager", 0, 3, 0)
        # A book chosen: the list shows a value now, and is still named for
        # what it chooses.
        combo = Until("the book list", lambda: Find(book, "combo box", None, role_only=True))
        unnamed = Safe(lambda: combo.name)
        # As the user does: a click opens the list, a click on an entry
        # chooses it.
        Click(combo)

        def shown_entry():
            for c in Children(combo):
                for i in Children(c):
                    e = Safe(lambda: i.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
                    if e and e.width > 0 and (e.x, e.y) != (0, 0):
                        return i
            return None
        entry = Until("the list of books open", shown_entry)
        book_name = entry.name
        # A release this soon after the list opened would be taken for the
        # end of the press that opened it.
        time.sleep(0.6)
        Click(entry)
        # The book's spells fill the tree below its header.
        Until("the book %r shown" % book_name,
              lambda: Safe(lambda: len(Children(Find(book, "tree", None, role_only=True))) > 1))
        if Safe(lambda: combo.name) != unnamed:
            faults.append("%s [Book Manager]: the book list reads %r once a book is chosen, "
                          "not %r" % (lang, Safe(lambda: combo.name), unnamed))
        faults.extend(Faults(book, "Book Manager with a book", lang))
        # The day of the book the manager shows.
        open_from_menu("Spells of the Day", 0, 4)
        # The About box is modal: opened with the pointer, closed by its button.
        before = windows()
        node = next(c for c in Children(main) if Safe(c.getRoleName) == "menu bar")
        options = Children(node)[1]
        Press(options)

        def shown_items():
            menu = next(iter(Children(options)), None)
            items = [c for c in Children(menu) if Safe(c.getRoleName) == "menu item"]
            e = Safe(lambda: items[-1].queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
            return items if e and e.width > 0 and (e.x, e.y) != (0, 0) else None
        Click(Until("the Options menu", shown_items)[-1])
        about = new_window(before, "About")
        faults.extend(Faults(about, "About", lang))
        Click(Until("About's button", lambda: Find(about, "push button", None, role_only=True)))
        Until("About closed", lambda: len(windows()) == len(before))
    except TimeoutError as e:
        faults.append("%s: no %s in time" % (lang, e))
    finally:
        app.terminate()
        try:
            app.wait(5)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait(5)
        shutil.rmtree(work, ignore_errors=True)
    return faults


if __name__ == "__main__":
    sys.exit(main())
