# Drives Kivo with the keyboard while Orca listens, and checks what Orca said: the lines of
# its debug file marked "SPEECH OUTPUT". Also checks through AT-SPI that every toolbar
# button and menu item has a name and every radio button of a dialog the radio-button role.
# Each step waits for what Orca says, or for the object it needs, up to a limit far above
# what any machine takes: a step that never comes fails with what was said so far.
# usage: python3 orca_session.py ORCA-DEBUG-FILE   (KIVO names the program to start)
import os
import re
import subprocess
import sys
import time

import pyatspi

LIMIT = float(os.environ.get("KIVO_ORCA_LIMIT", "120"))   # seconds a step may wait at most
log_path = sys.argv[1]
failures = []


def spoken():
    try:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            return [m.group(1) for m in re.finditer(r"SPEECH OUTPUT: '(.*)'\{'established", f.read())]
    except FileNotFoundError:
        return []


def wait_for(what, test):
    end = time.monotonic() + LIMIT
    while time.monotonic() < end:
        found = test()
        if found:
            return found
        time.sleep(0.05)
    print("FAIL: never " + what + "\nOrca said:\n  " + "\n  ".join(spoken()))
    sys.exit(1)


def said(pattern, after=0):
    """Waits until Orca says a line matching `pattern` past line `after`; its index + 1."""
    def look():
        lines = spoken()
        for i in range(after, len(lines)):
            if re.search(pattern, lines[i]):
                return i + 1
        return None
    return wait_for("heard /" + pattern + "/", look)


def key(*names):
    # Through XTest as a keyboard would; not the registry's own, which holds the registry
    # while Qt waits for it to pass the key on.
    subprocess.run(["xdotool", "key", "--delay", "20", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)


RETURN, TAB, DOWN, HOME, END, SPACE = "Return", "Tab", "Down", "Home", "End", "space"


def kivo():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "kivo":
            return app
    return None


def find_all(root, test):
    out = []
    def walk(o):
        try:
            if test(o):
                out.append(o)
            for i in range(o.childCount):
                c = o.getChildAtIndex(i)
                if c is not None:
                    walk(c)
        except Exception:
            pass
    if root is not None:
        walk(root)
    return out


def role(o, r):
    return o.getRole() == r


def showing(o):
    return o.getState().contains(pyatspi.STATE_SHOWING)


def check_names(where):
    app = kivo()
    bars = find_all(app, lambda o: role(o, pyatspi.ROLE_TOOL_BAR))
    buttons = [b for bar in bars for b in find_all(bar, lambda o: o.getRole() in
               (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX) and showing(o))]
    items = find_all(app, lambda o: role(o, pyatspi.ROLE_MENU_ITEM) or role(o, pyatspi.ROLE_CHECK_MENU_ITEM))
    if len(buttons) < 3 or len(items) < 10:
        failures.append(f"{where}: {len(buttons)} toolbar buttons and {len(items)} menu items found")
    for o in buttons + items:
        if not o.name.strip() or "\t" in o.name:
            failures.append(f"{where}: a {o.getRoleName()} named {o.name!r}")
    new = [o for o in items if o.name == "New"]
    if not new:
        failures.append(f"{where}: no menu item named 'New'")
    else:
        binding = new[0].queryAction().getKeyBinding(0)
        if "Ctrl+N" not in binding and "<Control>n" not in binding.lower():
            failures.append(f"{where}: 'New' has the key binding {binding!r}")
    return new[0] if new else None


def check_radios(dialog_title, expected):
    def dialog():
        app = kivo()
        found = find_all(app, lambda o: role(o, pyatspi.ROLE_DIALOG) and o.name == dialog_title and showing(o))
        return found[0] if found else None
    d = wait_for("saw the dialog " + dialog_title, dialog)
    radios = find_all(d, lambda o: o.getRole() in (pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX))
    names = sorted(o.name for o in radios)
    if names != sorted(expected):
        failures.append(f"{dialog_title}: buttons {names}, not {sorted(expected)}")
    for o in radios:
        if o.getRole() != pyatspi.ROLE_RADIO_BUTTON:
            failures.append(f"{dialog_title}: {o.name!r} is a {o.getRoleName()}")


def choose_in_new_list(name, after):
    """In the "New" list, goes to the line `name` with the arrow keys and opens it; returns
    where Orca's speech has got to."""
    def lines():
        found = find_all(kivo(), lambda o: role(o, pyatspi.ROLE_LIST_ITEM) and showing(o))
        # The list is filled at once, every demonstration of the catalogue, Binomial first.
        names = [o.name for o in found]
        return names if names and names[0] == "Binomial Demonstration" else None
    names = wait_for("saw the New list", lines)
    n = said(rf"List with {len(names)} items", after)
    # From the last line to the first: Orca says the first whichever line was current.
    key(END)
    key(HOME)
    n = said("^" + re.escape(names[0]), n)
    for line in names[1:names.index(name) + 1]:
        key(DOWN)
        n = said("^" + re.escape(line), n)
    key(RETURN)
    return n


program = subprocess.Popen([os.environ["KIVO"], "--lang", "en"])
try:
    # The opening question, read as it appears; Yes opens the "New" list.
    n = said(r"Have you read the Introduction")
    key(RETURN)
    n = choose_in_new_list("Central Limit Demonstration", n)
    # The parameters: the focus in Number of Samples; a number too small is refused.
    n = said(r"Number of Samples", n)
    check_radios("Choose Parameters", ["Uniform", "V-shaped", "Triangular", "Normal", "Your data…", "Drawn shape"])
    type_text("5")
    key(RETURN)
    n = said(r"Please enter an integer between 1000 and 50000", n)
    refusal = n
    key(RETURN)
    wait_for("saw the refused field focused again", lambda: find_all(kivo(), lambda o: role(o, pyatspi.ROLE_TEXT)
             and o.name.startswith("Number of Samples") and o.getState().contains(pyatspi.STATE_FOCUSED)))
    type_text("1000")
    key(TAB)
    n = said(r"Sample Size", n)
    type_text("4")
    key(TAB)
    n = said(r"radio button", n)
    population = n
    key(RETURN)
    # The run says its formulas while it goes slowly; the speed keys say the new speed.
    n = said(r"notification .*=", n)
    key("1")
    n = said(r"speed 1: each formula for 0\.1 seconds", n)
    # At full speed the run ends at once: its result takes the place of "speed 0".
    key("0")
    n = said(r"notification 1000 sample means of 4 values .*", n)
    finished = n
    new_item = check_names("with Central Limit open")

    # A Binomial Spinner step: its result said as the pointer stops.
    new_item.queryAction().doAction(0)
    n = choose_in_new_list("Binomial Spinner Demonstration", n)
    check_radios("Choose Probability", ["Left Probability = 1/2", "Left Probability = 3/4"])
    n = said(r"Left Probability = 1/2", n)
    key(RETURN)
    # The spinner waits for a key once it has said what it shows.
    n = said(r"notification A pegboard", n)
    key(SPACE)
    n = said(r"notification the spinner says (left|right)", n)
    spin = n
finally:
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()

lines = spoken()
print("Orca said, for Central Limit:")
for line in lines[refusal - 1:finished]:
    print("  " + line)
print("and for a Binomial Spinner step:")
for line in lines[finished:spin]:
    print("  " + line)
# Tab into the group: its name, the checked population, its role.
heard = " ".join(lines[population - 3:population])
if not re.fullmatch(r"Population\. (Uniform|V-shaped|Triangular|Normal)\. selected radio button", heard):
    failures.append("the population group was read as: " + heard)
for f in failures:
    print("FAIL: " + f)
sys.exit(1 if failures else 0)
