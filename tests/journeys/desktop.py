"""A private desktop for one journey: an X server with a window manager (or a Wayland compositor), a
session bus with the accessibility bus behind it, and a sound server whose default output is a recorded null
sink: PulseAudio, or PipeWire with its session manager and its PulseAudio server, as today's desktops run.

Everything runs under a runtime folder and a home of its own, so journeys can run side by side and never
hear or see each other, nor the machine's own desktop. The home outlives the games started on the desktop:
what the sound server remembers of a game (PipeWire's session manager keeps each program's stream volume
there) is there for the next start."""

import array
import math
import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time


def _wait_for(check, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if check():
            return
        time.sleep(0.05)
    raise RuntimeError(f"timed out waiting for {what}")


class Desktop:
    SINK = "journey"
    # "pipewire-off-bus": PipeWire whose session manager and PulseAudio server cannot reach the session bus;
    # its PulseAudio server then leaves some questions about the default output unanswered for good.
    SOUND_SERVERS = ("pulseaudio", "pipewire", "pipewire-off-bus")
    DISPLAYS = ("x11", "wayland")

    def __init__(self, size="1920x1080", sound="pulseaudio", display="x11", scale=1):
        if sound not in self.SOUND_SERVERS or display not in self.DISPLAYS:
            raise ValueError(f"no such desktop: {display} with {sound}")
        self.size = size
        self.sound = sound
        self.display = display
        self.scale = scale
        self.processes = []
        self.sound_processes = []
        self.continuous = None
        self.runtime = tempfile.mkdtemp(prefix="rillmint-journey-")
        os.chmod(self.runtime, 0o700)
        self.env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                     "PULSE_SERVER", "QT_QPA_PLATFORM", "SESSION_MANAGER"):
            self.env.pop(name, None)
        self.env.update({
            "XDG_RUNTIME_DIR": self.runtime,
            "HOME": os.path.join(self.runtime, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.runtime, "home", ".config"),
            "XDG_STATE_HOME": os.path.join(self.runtime, "home", ".local", "state"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "NO_AT_BRIDGE": "0",
        })
        os.makedirs(self.env["XDG_CONFIG_HOME"])

    # -- start and stop ------------------------------------------------------------------------------------
    def __enter__(self):
        try:
            if self.display == "wayland":
                self._start_wayland()
            else:
                self._start_x()
            self._start_session_bus()
            self._start_sound()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _spawn(self, args, **kwargs):
        process = subprocess.Popen(args, env=kwargs.pop("env", self.env), stdin=subprocess.DEVNULL,
                                   stdout=kwargs.pop("stdout", subprocess.DEVNULL),
                                   stderr=kwargs.pop("stderr", subprocess.DEVNULL),
                                   start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def _start_x(self):
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.size}x24",
                     "-nolisten", "tcp", "-ac"], pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number.decode().strip()
        # Two desktops started at the same moment have once left openbox dead at birth; it is started again.
        for attempt in range(3):
            log_path = os.path.join(self.runtime, f"openbox-{attempt}.log")
            with open(log_path, "wb") as log:
                window_manager = self._spawn(["openbox", "--sm-disable"], stdout=log, stderr=subprocess.STDOUT)
            try:
                _wait_for(lambda: self.run(["wmctrl", "-m"], check=False).returncode == 0
                          or window_manager.poll() is not None, 20, "the window manager")
            except RuntimeError:
                with open(log_path, errors="replace") as log:
                    raise RuntimeError(f"timed out waiting for the window manager; it said:\n{log.read()}")
            if window_manager.poll() is None:
                return
            time.sleep(0.5)
        with open(log_path, errors="replace") as log:
            raise RuntimeError(f"the window manager would not start; it said:\n{log.read()}")

    def _start_wayland(self):
        """weston on its headless back end, drawn by pixman, with the screenshooter that --debug allows."""
        width, height = self.size.split("x")
        socket = "wayland-journey"
        log = open(os.path.join(self.runtime, "weston.log"), "wb")
        self._spawn(["weston", "--backend=headless-backend.so", "--use-pixman", f"--socket={socket}",
                     f"--width={width}", f"--height={height}", f"--scale={self.scale}", "--debug",
                     "--no-config", "--idle-time=0"], stdout=log, stderr=subprocess.STDOUT)
        _wait_for(lambda: os.path.exists(os.path.join(self.runtime, socket)), 20, "the compositor")
        self.env["WAYLAND_DISPLAY"] = socket

    def screenshot(self, path):
        """The whole screen as a PNG file at `path` (Wayland only: weston's screenshooter)."""
        folder = tempfile.mkdtemp(dir=self.runtime)
        subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
        shots = [name for name in os.listdir(folder) if name.endswith(".png")]
        if not shots:
            raise RuntimeError("weston-screenshooter wrote no picture")
        shutil.move(os.path.join(folder, shots[0]), path)
        return path

    def _start_session_bus(self):
        output = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                                env=self.env, capture_output=True, text=True, check=True).stdout.split()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = output[0]
        self.bus_pid = int(output[1])

    def _start_sound(self):
        if self.sound.startswith("pipewire"):
            self._start_pipewire()
            return
        subprocess.run(["pulseaudio", "--daemonize=yes", "--exit-idle-time=-1", "-n",
                        f"--load=module-null-sink sink_name={self.SINK} rate=44100",
                        "--load=module-null-source source_name=microphone",
                        "--load=module-native-protocol-unix"],
                       env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        _wait_for(lambda: self.run(["pactl", "info"], check=False).returncode == 0, 20, "the sound server")
        self.run(["pactl", "set-default-sink", self.SINK])
        # A microphone as the default input, as on a real desktop: without one the default input is the
        # default output's monitor, and the recordings of monitors would move with the default output
        # (PulseAudio 16.1 and 17.0). Shown by journey_sound_default_device; can go when they stay on their sink.
        self.run(["pactl", "set-default-source", "microphone"])

    def _start_pipewire(self):
        """PipeWire, its session manager and its PulseAudio server, as Debian 12's GNOME desktop runs them."""
        env = dict(self.env)
        if self.sound == "pipewire-off-bus":
            env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.runtime, "no-bus")
        for program in ("pipewire", "wireplumber", "pipewire-pulse"):
            log = open(os.path.join(self.runtime, f"{program}.log"), "wb")
            self.sound_processes.append(self._spawn([program], stdout=log, stderr=subprocess.STDOUT, env=env))
            if program == "pipewire":
                _wait_for(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")), 20, "PipeWire")
        _wait_for(lambda: self.run(["pactl", "info"], check=False).returncode == 0, 20, "the sound server")
        self.run(["pactl", "load-module", "module-null-sink", f"sink_name={self.SINK}", "rate=44100"])
        if self.sound == "pipewire-off-bus":
            # Off the bus the session manager takes no default output: the null sink is there, not the default.
            _wait_for(lambda: self.SINK in self.run(["pactl", "list", "short", "sinks"]).stdout, 20,
                      "the null sink")
        else:
            _wait_for(lambda: self.run(["pactl", "set-default-sink", self.SINK], check=False).returncode == 0,
                      20, "the null sink")
        # A PipeWire monitor that is not running hands over its first samples a second or so late: one
        # recording runs for as long as the desktop, and record() takes its part of it. (Off the bus nothing
        # plays on the null sink: there is nothing to record.)
        if self.sound == "pipewire":
            self.continuous = self.recorder()

    def stop_sound(self):
        """Ends the sound server, as a crash or a restart by the desktop does, and waits until it is gone."""
        if self.sound != "pulseaudio":
            raise NotImplementedError("the journeys restart PulseAudio only")
        subprocess.run(["pulseaudio", "--kill"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        _wait_for(lambda: self.run(["pactl", "info"], check=False).returncode != 0, 20,
                  "the sound server to end")

    def start_sound(self):
        """Starts the sound server again, with the recorded null sink as its default output."""
        self._start_sound()

    def add_sink(self, name):
        """A second null sink (a pair of headphones, say); returns its module's number for remove_sink."""
        return int(self.run(["pactl", "load-module", "module-null-sink", f"sink_name={name}",
                             "rate=44100"]).stdout.strip())

    def remove_sink(self, module):
        self.run(["pactl", "unload-module", str(module)])

    def set_default_sink(self, name):
        self.run(["pactl", "set-default-sink", name])

    def streams_of(self, pid):
        """How many playback streams the process with `pid` has open on the sound server."""
        listing = self.run(["pactl", "list", "sink-inputs"], check=False).stdout
        return listing.count(f'application.process.id = "{pid}"')

    def playing_streams_of(self, pid, leave_out=("sound effect",)):
        """The names of the playback streams of the process with `pid` that the server plays (not corked),
        leaving out those named in `leave_out`."""
        listing = self.run(["pactl", "list", "sink-inputs"], check=False).stdout
        names = []
        for block in listing.split("Sink Input #")[1:]:
            if f'application.process.id = "{pid}"' not in block or "Corked: no" not in block:
                continue
            found = re.search(r'media\.name = "([^"]*)"', block)
            name = found.group(1) if found else ""
            if name not in leave_out:
                names.append(name)
        return names

    def sound_server_pid(self):
        with open(os.path.join(self.runtime, "pulse", "pid")) as pid_file:
            return int(pid_file.read().strip())

    def _stream_listings_of(self, pid):
        """pactl's listing of each playback stream of the process with `pid`, its number first."""
        listing = self.run(["pactl", "list", "sink-inputs"], check=False).stdout
        return [block for block in listing.split("Sink Input #")[1:]
                if f'application.process.id = "{pid}"' in block]

    def stream_volumes_of(self, pid):
        """The server's volume (0.0 to 1.0, linear) of each playback stream of the process with `pid`, by
        stream name: {"Playback Stream": [0.5], "sound effect": [1.0, 1.0, 1.0]}."""
        volumes = {}
        for block in self._stream_listings_of(pid):
            found = re.search(r'media\.name = "([^"]*)"', block)
            level = re.search(r"^\s*Volume: \S+ (\d+) /", block, re.MULTILINE)
            if found and level:
                # pactl shows the server's cubic volume; the stream's linear level is its cube.
                volumes.setdefault(found.group(1), []).append((int(level.group(1)) / 65536.0) ** 3)
        return volumes

    def application_names_of(self, pid):
        """The application names that the playback streams of the process with `pid` give the server."""
        names = set()
        for block in self._stream_listings_of(pid):
            found = re.search(r'application\.name = "([^"]*)"', block)
            if found:
                names.add(found.group(1))
        return sorted(names)

    def stream_property_of(self, pid, key):
        """The value of property `key` on each playback stream of the process with `pid`, by stream name:
        {"Playback Stream": ["false"], "sound effect": ["false", "false", "false"]} (None where it is absent)."""
        values = {}
        for block in self._stream_listings_of(pid):
            found = re.search(r'media\.name = "([^"]*)"', block)
            value = re.search(rf'^\s*{re.escape(key)} = "([^"]*)"', block, re.MULTILINE)
            if found:
                values.setdefault(found.group(1), []).append(value.group(1) if value else None)
        return values

    def remember_level(self, application_name, level):
        """Leaves the session manager remembering `level` (linear) as the stream volume of the program named
        `application_name`, as a user who turned it down in a mixer would: a silent stream of that name
        plays at that level for a moment."""
        player = self._spawn(["pacat", "--playback", f"--client-name={application_name}",
                              "--stream-name=remembered level", "/dev/zero"], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, env=self.env)
        try:
            def stream():
                found = self._stream_listings_of(player.pid)
                return found[0].split()[0] if found else None

            _wait_for(stream, 10, f"a stream named {application_name}")
            self.run(["pactl", "set-sink-input-volume", stream(), str(round(level ** (1 / 3) * 65536))])
            # Saved by the session manager as the level changes; a moment for it to hear of the change.
            time.sleep(0.5)
        finally:
            player.terminate()
            player.wait(10)

    def close(self):
        if self.continuous is not None:
            self.continuous.stop()
            self.continuous = None
        # PulseAudio runs as a daemon of its own, outside the processes below (on Wayland desktops too).
        if self.sound == "pulseaudio":
            try:
                os.kill(self.sound_server_pid(), signal.SIGCONT)
            except (OSError, ValueError):
                pass
            subprocess.run(["pulseaudio", "--kill"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=False)
        if getattr(self, "bus_pid", None):
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        # The accessibility bus and its registry were started by the session bus on demand.
        subprocess.run(["pkill", "-f", "--", self.runtime], check=False)
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in self.processes:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
        shutil.rmtree(self.runtime, ignore_errors=True)

    # -- helpers -------------------------------------------------------------------------------------------
    # Xvfb now and then leaves a new client's connection unanswered for a while (Debian 13, two desktops on two
    # busy cores: xdotool waited in XOpenDisplay for 5 to 96 s). A tool that talks to the X server and has not
    # ended within X_TOOL_SECONDS is ended and run again (docs/workarounds.md); the longest that a working one
    # takes is xdotool's mousemove --sync towards a pointer that cannot move (15 s).
    X_TOOLS = ("xdotool", "wmctrl")
    X_TOOL_SECONDS = 20
    X_TOOL_ATTEMPTS = 3

    def run(self, args, check=True):
        if args[0] not in self.X_TOOLS:
            return subprocess.run(args, env=self.env, capture_output=True, text=True, check=check)
        for attempt in range(1, self.X_TOOL_ATTEMPTS + 1):
            try:
                return subprocess.run(args, env=self.env, capture_output=True, text=True, check=check,
                                      timeout=self.X_TOOL_SECONDS)
            except subprocess.TimeoutExpired:
                print(f"[{time.strftime('%H:%M:%S')}] {' '.join(args)}: no end within {self.X_TOOL_SECONDS} s "
                      f"(attempt {attempt} of {self.X_TOOL_ATTEMPTS})", flush=True)
        raise RuntimeError(f"{' '.join(args)} did not end within {self.X_TOOL_SECONDS} s in "
                           f"{self.X_TOOL_ATTEMPTS} attempts: the X server does not answer")

    def activate_environment(self):
        """Makes this process a client of the private desktop (for pyatspi, which reads it on import)."""
        os.environ.clear()
        os.environ.update(self.env)

    def recorder(self, sink=None):
        """Starts recording what `sink` (the recorded null sink by default) plays; stop() gives the Recording,
        whose moment() places its samples on time.monotonic()."""
        return Recorder(self.env, sink or self.SINK)

    def record(self, seconds):
        """What the null sink plays during the next `seconds`, as a Recording."""
        if self.continuous is not None:
            start = time.monotonic()
            time.sleep(seconds)
            # What parec hands over comes some tens of milliseconds after it was played.
            _wait_for(lambda: self.continuous.received_until() >= start + seconds, 5,
                      "the recording to catch up")
            return self.continuous.between(start, start + seconds)
        path = os.path.join(self.runtime, "recording.raw")
        with open(path, "wb") as out:
            process = subprocess.Popen(["parec", "-d", f"{self.SINK}.monitor", "--raw", "--format=s16le",
                                        "--rate=44100", "--channels=2", "--latency-msec=20"],
                                       env=self.env, stdout=out, stderr=subprocess.DEVNULL)
            time.sleep(seconds)
            process.terminate()
            process.wait()
        with open(path, "rb") as data:
            return Recording(data.read())


class Recorder:
    """parec on a sink's monitor, read as the samples come in (mono), so that they can be placed in time: each
    read's moment less all that has come in bounds the first sample's moment, to within parec's latency."""

    def __init__(self, env, sink):
        self.chunks = []
        self.started = None
        self.process = subprocess.Popen(["parec", "-d", f"{sink}.monitor", "--raw", "--format=s16le",
                                         "--rate=44100", "--channels=1", "--latency-msec=10"],
                                        env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        _wait_for(lambda: self.started is not None, 10, "the recording to start")

    def _read(self):
        # A null sink that no stream asks for a short latency yet renders its first block of up to 2 s at
        # once, and parec hands it over late: no sample can arrive before it was played, so each read bounds
        # the first sample's moment from above, and the earliest bound holds.
        received = 0
        while True:
            chunk = self.process.stdout.read1(4096)
            if not chunk:
                return
            received += len(chunk)
            bound = time.monotonic() - received / 2 / Recording.RATE
            self.started = bound if self.started is None else min(self.started, bound)
            self.chunks.append(chunk)

    def received_until(self):
        """The moment up to which samples have come in (time.monotonic()), or -inf before the first."""
        if self.started is None:
            return float("-inf")
        return self.started + sum(len(chunk) for chunk in list(self.chunks)) / 2 / Recording.RATE

    def between(self, start, end):
        """The samples played from the moment `start` to `end`, as a mono Recording."""
        whole = Recording(b"".join(list(self.chunks)), channels=1)
        whole.started = self.started
        part = Recording(b"", channels=1)
        part.samples = whole.samples[whole.index_at(start):whole.index_at(end)]
        part.started = max(start, self.started)
        return part

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.reader.join(5)
        recording = Recording(b"".join(self.chunks), channels=1)
        recording.started = self.started
        return recording


class Recording:
    RATE = 44100

    def __init__(self, raw, channels=2):
        self.channels = channels
        self.started = None
        self.samples = array.array("h")
        self.samples.frombytes(raw[: len(raw) // 2 * 2])

    def moment(self, index):
        """When the mono sample `index` was played, on time.monotonic() (recorder() recordings only)."""
        return self.started + index / self.RATE

    def index_at(self, moment):
        return max(0, min(len(self.samples), int((moment - self.started) * self.RATE)))

    def first_sound(self, after=None, threshold=0.01):
        """The index of the first sample louder than `threshold` (of full scale) after the moment `after`,
        or None."""
        limit = threshold * 32768
        start = self.index_at(after) if after is not None else 0
        for index in range(start, len(self.samples)):
            if abs(self.samples[index]) > limit:
                return index
        return None

    def peak(self, start=0, end=None):
        part = self.samples[start:end]
        return max((abs(s) for s in part), default=0) / 32768.0

    def seconds(self):
        return len(self.samples) / self.channels / self.RATE

    def rms(self, skip_seconds=0.1):
        """Root mean square on a full scale of 1, leaving out the first moment (the monitor's start)."""
        samples = self.samples[int(skip_seconds * self.RATE) * self.channels:]
        if not samples:
            return 0.0
        return math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768.0
