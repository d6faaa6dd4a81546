"""The main window as a screen reader finds it over AT-SPI: started for real on two virtual drives
with the demo discs and set, its tree read with pyatspi as the screen reader reads it.

Fails on any node of the window without a name (a label that shows no text excepted: its name is
its text, and it has nothing to say), and unless each volume slider reads 0 dB at full volume and
takes a value in decibels back. Run inside a D-Bus session (dbus-run-session) with DISPLAY set:
    atspi_tree.py KORBIX DEMO_FOLDER
"""

import os
import signal
import subprocess
import sys
import time

import pyatspi

# The start-up reads the discs and the set; on a loaded machine it takes a few seconds.
START_TIMEOUT_S = 60
VOLUME_SLIDERS = ("CD1 volume", "CD2 volume", "Master volume")


def find_window(process):
    """The program's window once it shows its set on the timeline, or None when it never does."""
    deadline = time.monotonic() + START_TIMEOUT_S
    while time.monotonic() < deadline and process.poll() is None:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
            if app is None or app.get_process_id() != process.pid:
                continue
            for window in (app.getChildAtIndex(i) for i in range(app.childCount)):
                if window is not None and window.getRoleName() == "frame" and has_entries(window):
                    return window
        time.sleep(0.2)
    return None


def has_entries(node):
    return any(n.name.startswith("Entry ") for n in walk(node))


def walk(node):
    """Every node under `node` (itself included), depth first."""
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def paths(node, path=""):
    """Every node with the path of names that leads to it."""
    here = "%s > %s" % (path, node.name or node.getRoleName()) if path else node.name
    yield node, path
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from paths(child, here)


def place(node, window):
    """Where a node lies in the window: AT-SPI carries no object names (the in-process accessibility
    test names the object), so this is what finds it."""
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        origin = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return "at %d,%d (%dx%d)" % (box.x - origin.x, box.y - origin.y, box.width, box.height)
    except NotImplementedError:
        return "somewhere"


def unnamed(window):
    problems = []
    for node, path in paths(window):
        if node.name.strip() or node.getRoleName() == "label":
            continue
        problems.append("no name: %s %s in %s" % (node.getRoleName(), place(node, window), path))
    return problems


def value_of(slider):
    return slider.queryValue().currentValue


def slider_problems(window):
    problems = []
    sliders = {n.name: n for n in walk(window) if n.getRoleName() == "slider"}
    for name in VOLUME_SLIDERS:
        slider = sliders.get(name)
        if slider is None:
            problems.append("no slider named %r among %s" % (name, sorted(sliders)))
            continue
        value = slider.queryValue()
        print("%s: %.1f dB (%.1f to %.1f, steps of %.1f); %s" % (
            name, value.currentValue, value.minimumValue, value.maximumValue, value.minimumIncrement,
            slider.description.replace("\n", " / ")))
        if value.currentValue != 0.0 or value.maximumValue != 0.0:
            problems.append("%s reads %r of at most %r, not 0 dB at full volume" %
                            (name, value.currentValue, value.maximumValue))
        # A value in decibels sets the level nearest to it: -18 dB is level 128, half-way down.
        value.currentValue = -18.0
        if abs(value_of(slider) + 18.0) > 0.05:
            problems.append("%s set to -18 dB reads %r" % (name, value_of(slider)))
        value.currentValue = 0.0
        if value_of(slider) != 0.0:
            problems.append("%s set back to 0 dB reads %r" % (name, value_of(slider)))
    return problems


def show_some(window):
    """A few controls as the screen reader finds them, for whoever reads the test's output."""
    wanted = ("CD1 tracks", "CD1 play", "Start mark", "Timeline", "Entry 1", "Volume point 1", "Set list",
              "Record")
    for node in walk(window):
        if node.name.startswith(wanted):
            print("%s %r: %s" % (node.getRoleName(), node.name, node.description.replace("\n", " / ")))
            wanted = tuple(w for w in wanted if not node.name.startswith(w))


def main(korbix, demo):
    env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen(
        [korbix, "--virtual", "--dir", demo,
         "--disc1", os.path.join(demo, "demo-disc-1", "demo-disc-1.cue"),
         "--disc2", os.path.join(demo, "demo-disc-2", "demo-disc-2.cue")],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = find_window(process)
        if window is None:
            print("the window with its set never showed over AT-SPI (exit code %s)" % process.poll())
            return 1
        show_some(window)
        # The window may still be laying out its set while it is read (the analysis arriving, the
        # set list marking its lines): nodes come and go under the walk. What is still wrong after a
        # few looks a second apart is really wrong.
        for attempt in range(3):
            try:
                problems = unnamed(window) + slider_problems(window)
            except Exception as error:  # a node that went away while it was read
                problems = ["the tree changed while it was read: %r" % error]
            if not problems:
                break
            time.sleep(1)
        for problem in problems:
            print(problem)
        count = sum(1 for _ in walk(window))
        print("%d nodes in the window, %d problems" % (count, len(problems)))
        return 1 if problems else 0
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
