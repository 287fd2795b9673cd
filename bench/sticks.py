#!/usr/bin/env python3
"""Runs kivo-render against the two measuring sticks of ../shared/bench (or --sticks DIR) and
prints the figures: medians of paired runs, so that a busy machine shifts both sides alike.

  bench/sticks.py [--runs N] [--old OLD-kivo-render] [--bench build/bench/kivo_bench]
                  [--old-bench OLD-kivo_bench] [--each] [--only 1,3] [build/tools/kivo-render]

With --old, every figure is measured for both programs in the same run, interleaved. Times are
wall clock, with the CPU time (user + system, every thread) beside them: the CPU time moves
less on a busy machine, and leaves out waiting for the disk (each picture is flushed to it).
--each adds a row for every README example; --only measures only the numbered rows."""
import argparse, os, re, shutil, statistics, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

README_EXAMPLES = [
    ('Binomial', 'binomial --set m_fProbLeft=0.3'),
    ('Binomial Spinner', 'binomial-spinner --set m_nProbChoice=1 --events examples/spinners.events'),
    ('Complete Means', 'complete-means --set m_nPopSize=5 --set m_nSampleSize=3'),
    ('Central Limit', 'central-limit --set m_nSamples=10000 --set m_nSampleSize=4 --set m_nShape=0'),
    ('Zentral Limit', 'zentral-limit --set m_nSamples=10000 --set m_nSampleSize=16 --set m_nShape=2'),
    ("Student's t", 'students-t --set m_nSamples=10000 --set m_nSampleSize=3 --set m_nShape=3'),
    ('Sample Variance', 'variance --set m_nSamples=10000 --set m_nSampleSize=5 --set m_nShape=3'),
    ('Alpha', 'alpha --set m_nDistribution=1 --set m_nTails=1'),
    ('Power', 'power --set m_fSampleSize=9'),
    ('Correlation', 'correlation --events examples/correlation.events'),
    ('Regression', 'regression --events examples/regression.events'),
    ('Anova', 'anova --answer no --events examples/anova.events'),
    ('Anova2', 'anova2 --answer no --events examples/anova2.events'),
    ('Central Spinner', 'central-spinner --set m_nSamples=20 --set m_nShape=0 --events examples/spinners.events'),
]


def seconds(cmd):
    """Wall and CPU (user + system, every thread) seconds of one run."""
    # A fresh file each time: ext4 flushes a file truncated and written again when it is
    # closed, which would time the disk rather than the program.
    if '-o' in cmd and os.path.exists(cmd[cmd.index('-o') + 1]): os.remove(cmd[cmd.index('-o') + 1])
    t = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=ROOT)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t
    if status != 0: raise subprocess.CalledProcessError(status, cmd)
    return wall, usage.ru_utime + usage.ru_stime


def paired(runs, commands):
    """Median wall and CPU seconds of each command, the commands run in turn `runs` times."""
    times = [[] for _ in commands]
    for _ in range(runs):
        for i, c in enumerate(commands):
            times[i].append(seconds(c))
    return [(statistics.median(w for w, _ in t), statistics.median(c for _, c in t)) for t in times]


def peak_kb(cmd):
    r = subprocess.run(['/usr/bin/time', '-f', '%M'] + cmd, cwd=ROOT, capture_output=True, text=True, check=True)
    return int(r.stderr.strip().splitlines()[-1])


def fps(bench):
    out = subprocess.run([bench, '--benchmark_filter=BM_GifWholeScreenFrames$', '--benchmark_repetitions=5',
                          '--benchmark_report_aggregates_only=true'], capture_output=True, text=True, check=True).stdout
    m = re.search(r'_median .*frames/s=([\d.]+)(k?)', out)
    return float(m.group(1)) * (1000 if m.group(2) else 1)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('tool', nargs='?', default=os.path.join(ROOT, 'build/tools/kivo-render'))
    ap.add_argument('--old')
    ap.add_argument('--bench', default=os.path.join(ROOT, 'build/bench/kivo_bench'))
    ap.add_argument('--old-bench')
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--each', action='store_true', help='a row for every README example too')
    ap.add_argument('--only', help='only the rows whose number is in this list, e.g. 1,3')
    ap.add_argument('--sticks', default=os.path.join(ROOT, '..', 'shared', 'bench'))
    a = ap.parse_args()
    tools = [('now', os.path.abspath(a.tool))]
    if a.old: tools.insert(0, ('before', os.path.abspath(a.old)))
    tmp = tempfile.mkdtemp(prefix='kivo-sticks-')
    rows = []
    try:
        draws = os.path.join(tmp, 'limit_draws')
        subprocess.run(['gcc', '-O2', '-o', draws, os.path.join(a.sticks, 'limit_draws.c'), '-lm'], check=True)
        zero = os.path.join(tmp, 'zero.events')
        open(zero, 'w').write('1 key 0\n')
        kp1 = os.path.join(tmp, 'kp1.events')
        open(kp1, 'w').write('1 key kp1\n')
        png = os.path.join(tmp, 'p.png')
        def render(tool, args): return [tool] + args.split() + ['--time', '1000', '-o', png]
        def want(n): return not a.only or str(n) in a.only.split(',')

        if want(1):
            # 1. The 50000 x 100 Normal run against its bare draws.
            clt = f'central-limit --set m_nSamples=50000 --set m_nSampleSize=100 --set m_nShape=3 --events {zero}'
            t = paired(a.runs, [[draws]] + [render(p, clt) for _, p in tools])
            rows.append(('50000 x 100 Normal Central Limit / bare draws (CPU)',
                         [f'{w / t[0][0]:.2f} x ({c / t[0][1]:.2f} x)' for w, c in t[1:]]))
            peer = os.path.join(a.sticks, 'peer_clt.py')
            try:
                subprocess.run([sys.executable, '-c', 'import numpy, matplotlib'], check=True, capture_output=True)
                p = paired(max(1, a.runs // 2), [[sys.executable, peer, '1000', png]] + [render(q, clt) for _, q in tools])
                rows.append(('the same / numpy and matplotlib (peer_clt.py)', [f'{w / p[0][0]:.2f} x' for w, _ in p[1:]]))
            except subprocess.CalledProcessError:
                rows.append(('the same / peer_clt.py', ['no numpy or matplotlib here'] * len(tools)))

        if want(2):
            # 2. The README's examples, each as a process.
            ex = paired(a.runs, [render(p, args) for _, args in README_EXAMPLES for _, p in tools])
            cells = []
            for k in range(len(tools)):
                ms = [ex[i * len(tools) + k][0] * 1000 for i in range(len(README_EXAMPLES))]
                cpu = [ex[i * len(tools) + k][1] * 1000 for i in range(len(README_EXAMPLES))]
                slow = max(range(len(ms)), key=lambda i: ms[i])
                cells.append(f'{min(ms):.0f} to {max(ms):.0f} ms ({README_EXAMPLES[slow][0]} slowest; '
                             f'CPU {min(cpu):.0f} to {max(cpu):.0f} ms)')
            rows.append(('README examples, each as a process', cells))
            if a.each:
                for i, (name, _) in enumerate(README_EXAMPLES):
                    rows.append((f'  {name}', [f'{ex[i * len(tools) + k][0] * 1000:.0f} ms (CPU {ex[i * len(tools) + k][1] * 1000:.0f})'
                                               for k in range(len(tools))]))

        if want(3):
            # 3. One picture's fixed cost: start-up, the window's background, the PNG.
            fixed = paired(a.runs * 2, [render(p, 'central-limit --until 1') for _, p in tools])
            rows.append(('fixed cost of one picture (central-limit --until 1)',
                         [f'{w * 1000:.0f} ms (CPU {c * 1000:.0f} ms)' for w, c in fixed]))

        if want(4):
            # 4. The Binomial movie against what gifsicle -O3 makes of the same frames.
            gifsicle = shutil.which('gifsicle') or os.environ.get('GIFSICLE')
            cells = []
            for _, p in tools:
                gif = os.path.join(tmp, 'm.gif')
                subprocess.run(render(p, f'binomial --set m_fProbLeft=0.3 --events {kp1} --movie {gif}'), cwd=ROOT,
                               check=True, capture_output=True)
                size = os.path.getsize(gif)
                if gifsicle:
                    opt = os.path.join(tmp, 'o.gif')
                    subprocess.run([gifsicle, '-O3', gif, '-o', opt], check=True)
                    cells.append(f'{size / 1e6:.2f} MB, {size / os.path.getsize(opt):.2f} x gifsicle -O3 '
                                 f'({os.path.getsize(opt) / 1e6:.2f} MB)')
                else:
                    cells.append(f'{size / 1e6:.2f} MB (no gifsicle)')
            rows.append(('movie of the Binomial example (keypad 1)', cells))

        if want(5):
            # 5. Movie encoding when the whole screen changes.
            benches = ([a.old_bench] if a.old else []) + [a.bench]
            cells = []
            for b in benches:
                cells.append(f'{fps(b):.0f} frames/s' if b and os.path.exists(b) else 'no benchmark given')
            rows.append(('movie encoding, whole screen changing', cells))

        if want(6):
            # 6. Peak memory of a big picture.
            big = 'alpha --set m_nDistribution=1 --set m_nTails=1 --window 4096x2800'
            rows.append(('peak memory of a 4096x2800 picture', [f'{peak_kb(render(p, big)) / 1024:.0f} MB'
                                                               for _, p in tools]))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    print('| what | ' + ' | '.join(n for n, _ in tools) + ' |')
    print('|---|' + '---|' * len(tools))
    for what, cells in rows:
        print(f'| {what} | ' + ' | '.join(cells) + ' |')


if __name__ == '__main__':
    main()
