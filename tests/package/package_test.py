#!/usr/bin/env python3
"""The viewer's Debian package, one step per run (CTest runs each as a test):

  build      builds the package with CPack and unpacks it into a scratch root (the others need it)
  contents   its control fields and file list
  validate   the desktop entry, the AppStream metadata and the icons' sizes
  show       the unpacked viewer under a virtual X server asks a loopback server for the image of
             the region clicked in the list when Show is clicked, and for nothing before
  sources    the same with a list of pictures in the configuration directory: Show asks for the
             first entry's location
  bad_host   a refused PELORIN_IMAGE_HOST stops the viewer with a message and exit code 2

Exits 77 (a skip) when a tool that scripts/setup installs is missing.
"""

import argparse
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

APP_ID = "org.pelorin.Viewer"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
CAPTION = "Pelorin based satellite image viewer"
# Button1's centre in the window's client area, from the stored layout.
SHOW_BUTTON = (496 + 121 // 2, 184 + 25 // 2)
# Within the list's second row (the list is at 496, 24; a row is 12 to 22 pixels high).
SECOND_ROW = (496 + 121 // 2, 24 + 24)
EUROPE = "/graphics/satellite/europe.jpg"
AFRICA = "/graphics/satellite/africa.jpg"
WAIT_SECONDS = 30

PROGRAM = "usr/bin/pelorin-viewer"
DESKTOP_ENTRY = f"usr/share/applications/{APP_ID}.desktop"
METAINFO = f"usr/share/metainfo/{APP_ID}.metainfo.xml"
SCALABLE_ICON = f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg"
COPYRIGHT = "usr/share/doc/pelorin-viewer/copyright"


def png_icon(size):
    return f"usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"


def fail(message):
    print(f"package_test: {message}", file=sys.stderr)
    sys.exit(1)


def need(*tools):
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        print(f"package_test: missing {', '.join(missing)} (scripts/setup installs it); skipped",
              file=sys.stderr)
        sys.exit(77)


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        fail(f"{' '.join(map(str, command))} failed ({result.returncode}):\n"
             f"{result.stdout}{result.stderr}")
    return result.stdout


def the_package(work):
    packages = sorted((work / "out").glob("pelorin-viewer_*.deb"))
    if len(packages) != 1:
        fail(f"expected one pelorin-viewer_*.deb in {work / 'out'}, found {packages}"
             " (the build step makes it)")
    return packages[0]


def step_build(args):
    need("dpkg-deb", "dpkg-shlibdeps")
    shutil.rmtree(args.work, ignore_errors=True)
    run([args.cpack, "-G", "DEB", "--config", args.build / "CPackConfig.cmake",
         "-B", args.work / "out"])
    run(["dpkg-deb", "-x", the_package(args.work), args.work / "root"])


def control_fields(package):
    fields = {}
    for line in run(["dpkg-deb", "-f", package]).splitlines():
        if line and not line[0].isspace() and ":" in line:
            name, value = line.split(":", 1)
            fields[name] = value.strip()
    return fields


def step_contents(args):
    need("dpkg-deb")
    package = the_package(args.work)
    fields = control_fields(package)
    expected = {"Package": "pelorin-viewer", "Version": args.version, "Section": "graphics",
                "Priority": "optional"}
    for name, value in expected.items():
        if fields.get(name) != value:
            fail(f"control field {name} is {fields.get(name)!r}, expected {value!r}")
    for name in ("Maintainer", "Description"):
        if not fields.get(name):
            fail(f"control field {name} is missing")
    # Computed from the program by dpkg-shlibdeps, plus what it loads at run time (libcurl, Qt's
    # plugins).
    depends = fields.get("Depends", "")
    for library in ("libqt6widgets6", "libcurl4", "libturbojpeg0", "libjpeg62-turbo",
                    "libstdc++6"):
        if library not in depends:
            fail(f"Depends lacks {library}: {depends!r}")
    if "qt6-image-formats-plugins" not in fields.get("Recommends", ""):
        fail(f"Recommends lacks qt6-image-formats-plugins: {fields.get('Recommends')!r}")

    listed = {line.split()[-1].removeprefix("./")
              for line in run(["dpkg-deb", "-c", package]).splitlines()}
    wanted = {PROGRAM, DESKTOP_ENTRY, METAINFO, SCALABLE_ICON, COPYRIGHT,
              *map(png_icon, ICON_SIZES)}
    if not wanted <= listed:
        fail(f"the package lacks {sorted(wanted - listed)}")
    # The viewer's package carries no development files of the component.
    stray = sorted(path for path in listed if path.startswith(("usr/include", "usr/lib")))
    if stray:
        fail(f"the package holds development files: {stray}")


def unpacked_program(work):
    program = work / "root" / PROGRAM
    if not program.is_file():
        fail(f"{program} is missing (the build step unpacks it)")
    return program


def png_size(path):
    header = path.read_bytes()[:24]
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path} is not a PNG")
    return struct.unpack(">II", header[16:24])


def step_validate(args):
    need("desktop-file-validate", "appstreamcli")
    root = args.work / "root"
    # desktop-file-validate prints hints on success too; only its exit code tells.
    run(["desktop-file-validate", root / DESKTOP_ENTRY])
    run(["appstreamcli", "validate", "--no-net", "--pedantic", root / METAINFO])
    for size in ICON_SIZES:
        if png_size(root / png_icon(size)) != (size, size):
            fail(f"{png_icon(size)} is {png_size(root / png_icon(size))}, expected {size}x{size}")


class RecordingHandler(http.server.BaseHTTPRequestHandler):
    """Answers every GET with the test image and records the paths asked for."""

    def do_GET(self):
        self.server.paths.append(self.path)
        body = self.server.image
        self.send_response(200)
        self.send_header("Content-Type", "image/jpeg")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *_):
        pass


def wait_for(condition, what):
    deadline = time.monotonic() + WAIT_SECONDS
    while not condition():
        if time.monotonic() > deadline:
            fail(f"timed out waiting for {what}")
        time.sleep(0.1)


def viewer_environment(host, config_home):
    env = dict(os.environ, PELORIN_IMAGE_HOST=host, QT_QPA_PLATFORM="xcb",
               XDG_CONFIG_HOME=str(config_home))
    env.pop("PELORIN_SOURCES", None)
    # A proxy of the environment must not take the loopback requests.
    env["no_proxy"] = env["NO_PROXY"] = "127.0.0.1"
    return env


def under_xvfb():
    """Runs this step again inside a virtual X server of its own, unless it runs there."""
    need("xvfb-run", "xdotool", "xprop")
    if not os.environ.get("PACKAGE_TEST_UNDER_XVFB"):
        os.environ["PACKAGE_TEST_UNDER_XVFB"] = "1"
        command = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable, *sys.argv]
        sys.exit(subprocess.run(command).returncode)


def paths_asked_on_show(args, config_home, row=None):
    """Runs the unpacked viewer with the given configuration directory, clicks the given point of
    the list, if any, then Show, and gives the paths that the loopback image service had been
    asked for once a first request came."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), RecordingHandler)
    server.paths = []
    server.image = args.image.read_bytes()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    viewer = subprocess.Popen([unpacked_program(args.work)],
                              env=viewer_environment(f"127.0.0.1:{server.server_port}",
                                                     config_home))
    try:
        window = run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{CAPTION}$"],
                     timeout=WAIT_SECONDS).split()[0]
        if "_NET_WM_ICON(CARDINAL)" not in run(["xprop", "-id", window, "_NET_WM_ICON"]):
            fail("the window has no icon")
        for point in ([row] if row else []) + [SHOW_BUTTON]:
            run(["xdotool", "mousemove", "--sync", "--window", window, *map(str, point),
                 "click", "1"])
        wait_for(lambda: server.paths, "the viewer's request after Show")
        if viewer.poll() is not None:
            fail(f"the viewer exited with {viewer.returncode}")
        return server.paths
    finally:
        viewer.terminate()
        viewer.wait(WAIT_SECONDS)
        server.shutdown()


def step_show(args):
    under_xvfb()
    with tempfile.TemporaryDirectory() as config_home:
        paths = paths_asked_on_show(args, config_home, row=SECOND_ROW)
    # A request of the viewer's own before Show would be for Europe, selected at start, and would
    # come first: Show is dropped while a download runs.
    if paths != [AFRICA]:
        fail(f"Show asked for {paths}, expected only [{AFRICA!r}]")


def step_sources(args):
    under_xvfb()
    first = "/custom/first.jpg"
    with tempfile.TemporaryDirectory() as config_home:
        sources = Path(config_home) / "pelorin-viewer" / "sources.json"
        sources.parent.mkdir()
        sources.write_text(json.dumps([{"name": "First", "location": first},
                                       {"name": "Europe", "location": EUROPE}]))
        paths = paths_asked_on_show(args, config_home)
    if paths != [first]:
        fail(f"Show asked for {paths}, expected [{first!r}] from {sources}")


REFUSED_HOSTS = ["", "http://127.0.0.1:8642", "127.0.0.1:8642/graphics", "user@127.0.0.1",
                 "127.0.0.1 8642"]


def step_bad_host(args):
    for host in REFUSED_HOSTS:
        env = viewer_environment(host, args.work / "no-config")
        # Without a display, a viewer that went on to open its window would fail otherwise.
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        result = subprocess.run([unpacked_program(args.work)], env=env, capture_output=True,
                                text=True, timeout=WAIT_SECONDS)
        message = f'pelorin-viewer: PELORIN_IMAGE_HOST "{host}" is not a host or host:port'
        if result.returncode != 2 or not result.stderr.startswith(message):
            fail(f"PELORIN_IMAGE_HOST={host!r}: exit code {result.returncode}, "
                 f"standard error {result.stderr!r}; expected 2 and {message!r}")


STEPS = {"build": step_build, "contents": step_contents, "validate": step_validate,
         "show": step_show, "sources": step_sources, "bad_host": step_bad_host}


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("step", choices=STEPS)
    parser.add_argument("--build", type=Path, required=True, help="the configured build folder")
    parser.add_argument("--work", type=Path, required=True, help="scratch folder for the package")
    parser.add_argument("--cpack", default="cpack")
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--image", type=Path, required=True, help="a JPEG the test server sends")
    args = parser.parse_args()
    STEPS[args.step](args)


if __name__ == "__main__":
    main()
