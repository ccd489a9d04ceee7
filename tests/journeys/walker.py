"""An accessibility client that reads the game as a screen reader does: it answers every event that the game
sends (focus, children added or removed, states, names) by reading the object that sent it, its parent and
its children at once, and every INTERVAL seconds it reads the whole tree: every object's name, role,
states, extent, text, value, actions and children. Objects that vanish under it are skipped. Runs until it
is terminated, then prints what it read.

    walker.py PID [INTERVAL_SECONDS]"""

import signal
import sys

import pyatspi
from gi.repository import GLib

pid = int(sys.argv[1])
interval = float(sys.argv[2]) if len(sys.argv) > 2 else 0.1
counts = {"walks": 0, "objects": 0, "events": 0}


def find_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def read(node):
    node.name
    node.description
    node.getRole()
    node.getState()
    node.getIndexInParent()
    interfaces = node.get_interfaces()
    if "Component" in interfaces:
        node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if "Text" in interfaces:
        node.queryText().getText(0, -1)
    if "Value" in interfaces:
        node.queryValue().currentValue
    if "Action" in interfaces:
        action = node.queryAction()
        for index in range(action.nActions):
            action.getName(index)
    counts["objects"] += 1


def walk():
    app = find_application()
    if app is not None:
        stack = [app]
        while stack:
            node = stack.pop()
            try:
                read(node)
                stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
            except Exception:
                continue
        counts["walks"] += 1
    return True


def on_event(event):
    try:
        if event.source is None or event.source.get_process_id() != pid:
            return
    except Exception:
        return
    counts["events"] += 1
    nodes = [event.source]
    try:
        nodes.append(event.source.parent)
        nodes.extend(event.source.getChildAtIndex(i) for i in range(min(event.source.childCount, 50)))
        if isinstance(event.any_data, pyatspi.Accessible):
            nodes.append(event.any_data)
    except Exception:
        pass
    for node in nodes:
        try:
            if node is not None:
                read(node)
        except Exception:
            continue


def stop(*_):
    pyatspi.Registry.stop()


def main():
    signal.signal(signal.SIGTERM, lambda *_: GLib.idle_add(stop))
    pyatspi.Registry.registerEventListener(
        on_event, "focus:", "object:children-changed", "object:state-changed", "object:property-change",
        "object:text-changed", "object:visible-data-changed", "window:")
    GLib.timeout_add(int(interval * 1000), walk)
    pyatspi.Registry.start()
    print(f"walker: {counts['walks']} walks, {counts['objects']} objects read, {counts['events']} events",
          flush=True)


if __name__ == "__main__":
    main()
