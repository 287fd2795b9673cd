#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Simulated students of a class session: each joins with the code and sends one
prediction, as the students' page does. Loopback only.

usage: class_students.py PORT CODE COUNT LO HI [--wait-result] [--stats FILE]

Student i predicts the centre lo + (i + 0.5) (hi - lo) / COUNT and the spread
(hi - lo) / 10, so that every answer is told apart. Prints one JSON line: how many
were accepted and refused, and with --stats the times of the last answer's reply.
"""
import asyncio
import json
import sys
import time

import websockets


async def student(i, args, results):
    port, code, count, lo, hi = args
    centre = lo + (i + 0.5) * (hi - lo) / count
    async with websockets.connect(f"ws://127.0.0.1:{port}/ws", open_timeout=120, close_timeout=5) as ws:
        await ws.send(json.dumps({"t": "join", "code": code, "id": f"s{i}"}))
        joined = json.loads(await ws.recv())
        results["joined_count"] += 1
        if results["joined_count"] == count:
            results["joined"].set()
        if joined.get("t") != "joined":
            results["refused"] += 1
            return
        # Every student joined before anyone answers: the answers come together, as when a
        # teacher says "now".
        await results["joined"].wait()
        sent = time.monotonic()
        await ws.send(json.dumps({"t": "answer", "centre": centre, "spread": (hi - lo) / 10}))
        reply = json.loads(await ws.recv())
        results["times"].append(time.monotonic() - sent)
        if reply.get("t") == "accepted":
            results["accepted"] += 1
        else:
            results["refused"] += 1
        if results["wait_result"]:
            while True:
                m = json.loads(await ws.recv())
                if m.get("t") == "result":
                    break


async def main():
    port, code, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    lo, hi = float(sys.argv[4]), float(sys.argv[5])
    results = {"accepted": 0, "refused": 0, "joined": asyncio.Event(), "joined_count": 0, "times": [],
               "wait_result": "--wait-result" in sys.argv}
    await asyncio.wait_for(
        asyncio.gather(*(student(i, (port, code, count, lo, hi), results) for i in range(count))), timeout=240)
    out = {"accepted": results["accepted"], "refused": results["refused"]}
    if results["times"]:
        out["slowest"] = max(results["times"])
        out["median"] = sorted(results["times"])[len(results["times"]) // 2]
    print(json.dumps(out))


if __name__ == "__main__":
    asyncio.run(main())
