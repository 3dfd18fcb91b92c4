#!/usr/bin/env python3
"""The sample image service answers conditional requests as a real image server does, and sends
bodies no faster than the rate it is given.

Usage: serve_test.py SERVE
"""

import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

IMAGE = "/graphics/satellite/europe.jpg"
FUTURE = "Sun, 01 Jan 2090 00:00:00 GMT"
PAST = "Sat, 01 Jan 2000 00:00:00 GMT"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class ServeTest(unittest.TestCase):
    serve = None

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.image = Path(self.folder.name) / IMAGE.lstrip("/")
        self.image.parent.mkdir(parents=True)
        self.image.write_bytes(b"first picture")
        self.start()

    def start(self, *options):
        self.port = free_port()
        self.service = subprocess.Popen(
            [self.serve, str(self.port), "--folder", self.folder.name, *options],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        # The service prints its first line once it listens.
        self.assertTrue(self.service.stdout.readline().startswith("Serving"))

    def stop(self):
        self.service.terminate()
        self.service.wait(timeout=10)
        self.service.stdout.close()

    def tearDown(self):
        self.stop()
        self.folder.cleanup()

    def get(self, **headers):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request("GET", IMAGE, headers={k.replace("_", "-"): v
                                                      for k, v in headers.items()})
            response = connection.getresponse()
            return response.status, response.headers, response.read()
        finally:
            connection.close()

    def test_an_image_carries_its_validators(self):
        status, headers, body = self.get()
        self.assertEqual((status, body), (200, b"first picture"))
        self.assertRegex(headers["ETag"], r'^"[0-9a-f]+-[0-9a-f]+"$')
        self.assertTrue(headers["Last-Modified"].endswith(" GMT"))

    def test_a_request_for_the_current_version_is_answered_304_without_a_body(self):
        _, headers, _ = self.get()
        tag = headers["ETag"]
        cases = [
            ("its tag", {"If_None_Match": tag}, 304),
            ("its weak tag", {"If_None_Match": "W/" + tag}, 304),
            ("one tag of a list", {"If_None_Match": '"other", ' + tag}, 304),
            ("any tag", {"If_None_Match": "*"}, 304),
            ("another tag", {"If_None_Match": '"other"'}, 200),
            ("not modified since", {"If_Modified_Since": FUTURE}, 304),
            ("modified since", {"If_Modified_Since": PAST}, 200),
            # The tag decides when both are sent.
            ("another tag, not modified since", {"If_None_Match": '"other"',
                                                 "If_Modified_Since": FUTURE}, 200),
        ]
        for name, request, expected in cases:
            with self.subTest(name):
                status, answer, body = self.get(**request)
                self.assertEqual(status, expected)
                self.assertEqual(answer["ETag"], tag)
                if expected == 304:
                    self.assertEqual(body, b"")

    def test_a_rewritten_image_has_a_new_tag(self):
        _, headers, _ = self.get()
        self.image.write_bytes(b"second picture")
        later = time.time() + 60
        os.utime(self.image, (later, later))
        status, answer, body = self.get(If_None_Match=headers["ETag"])
        self.assertEqual((status, body), (200, b"second picture"))
        self.assertNotEqual(answer["ETag"], headers["ETag"])

    def test_a_rate_limited_body_arrives_whole_and_no_faster_than_the_rate(self):
        picture = bytes(range(256)) * 1200  # 300 KiB: three quarters of a second at the rate
        self.image.write_bytes(picture)
        self.stop()
        self.start("--rate", "400000")
        started = time.monotonic()
        status, _, body = self.get()
        took = time.monotonic() - started
        self.assertEqual((status, body), (200, picture))
        self.assertGreaterEqual(took, 0.9 * len(picture) / 400000)


if __name__ == "__main__":
    ServeTest.serve = sys.argv.pop(1)
    unittest.main()
