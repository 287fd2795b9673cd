#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A class session under load, on loopback: for 1, 300 and 1000 simulated students, the time
from the last answer sent to its mark drawn (and as a ratio to one student's), the server's
peak memory and its CPU time. Not a test: the machine's load moves the numbers.

usage: bench/class_session.py [BUILD_DIR] [COUNTS...]   (default build, 1 300 1000)
"""
import asyncio
import json
import os
import subprocess
import sys
import time

import websockets


async def run(server_bin, count):
    server = subprocess.Popen([server_bin, str(count)], stdout=subprocess.PIPE, text=True)
    try:
        port, code = server.stdout.readline().split()
        joined = asyncio.Event()
        state = {"joined": 0, "last_sent": 0.0}

        async def student(i):
            async with websockets.connect(f"ws://127.0.0.1:{port}/ws", open_timeout=300) as ws:
                await ws.send(json.dumps({"t": "join", "code": code, "id": f"s{i}"}))
                await ws.recv()
                state["joined"] += 1
                if state["joined"] == count:
                    joined.set()
                await joined.wait()
                state["last_sent"] = time.monotonic()
                await ws.send(json.dumps({"t": "answer", "centre": -2 + 4 * (i + 0.5) / count, "spread": 0.4}))
                assert json.loads(await ws.recv())["t"] == "accepted"

        await asyncio.gather(*(student(i) for i in range(count)))
        line = await asyncio.get_running_loop().run_in_executor(None, server.stdout.readline)
        f = line.split()
        stats = dict(zip(f[0::2], f[1::2]))
        return {"students": count, "marks": int(stats["marks"]),
                "last_answer_to_mark_ms": (float(stats["mark_at"]) - state["last_sent"]) * 1000,
                "draw_ms": float(stats["draw_ms"]), "cpu_s": float(stats["cpu_s"]),
                "peak_mb": int(stats["peak_kb"]) / 1024}
    finally:
        server.terminate()
        server.wait()


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    counts = [int(c) for c in sys.argv[2:]] or [1, 300, 1000]
    if 1 not in counts:
        counts = [1] + counts
    server_bin = os.path.join(build, "bench", "kivo_class_bench_server")
    results = [asyncio.run(run(server_bin, n)) for n in counts]
    one = next(r for r in results if r["students"] == 1)["last_answer_to_mark_ms"]
    print(f"{'students':>8} {'marks':>6} {'last answer to mark':>20} {'ratio to one':>12} "
          f"{'draw':>8} {'server CPU':>10} {'peak memory':>11}")
    for r in results:
        print(f"{r['students']:>8} {r['marks']:>6} {r['last_answer_to_mark_ms']:>17.2f} ms "
              f"{r['last_answer_to_mark_ms'] / one:>12.2f} {r['draw_ms']:>5.2f} ms {r['cpu_s']:>8.2f} s "
              f"{r['peak_mb']:>8.1f} MB")


if __name__ == "__main__":
    main()
