#!/usr/bin/env python3
"""Runs kivo-render against the two measuring sticks of ../shared/bench (or --sticks DIR) and
prints the figures: medians of paired runs, so that a busy machine shifts both sides alike.

  bench/sticks.py [--runs N] [--old OLD-kivo-render] [--bench build/bench/kivo_bench]
                  [--old-bench OLD-kivo_bench] [build/tools/kivo-render]

With --old, every figure is measured for both programs in the same run, interleaved."""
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


def seconds(cmd, **kw):
    # A fresh file each time: ext4 flushes a file truncated and written again when it is
    # closed, which would time the disk rather than the program.
    if '-o' in cmd and os.path.exists(cmd[cmd.index('-o') + 1]): os.remove(cmd[cmd.index('-o') + 1])
    t = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=ROOT, **kw)
    return time.perf_counter() - t


def paired(runs, commands):
    """Median seconds of each command, the commands run in turn `runs` times."""
    times = [[] for _ in commands]
    for _ in range(runs):
        for i, c in enumerate(commands):
            times[i].append(seconds(c))
    return [statistics.median(t) for t in times]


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

        # 1. The 50000 x 100 Normal run against its bare draws.
        clt = f'central-limit --set m_nSamples=50000 --set m_nSampleSize=100 --set m_nShape=3 --events {zero}'
        t = paired(a.runs, [[draws]] + [render(p, clt) for _, p in tools])
        rows.append(('50000 x 100 Normal Central Limit / bare draws', [f'{x / t[0]:.2f} x' for x in t[1:]]))
        peer = os.path.join(a.sticks, 'peer_clt.py')
        try:
            subprocess.run([sys.executable, '-c', 'import numpy, matplotlib'], check=True, capture_output=True)
            p = paired(max(1, a.runs // 2), [[sys.executable, peer, '1000', png]] + [render(q, clt) for _, q in tools])
            rows.append(('the same / numpy and matplotlib (peer_clt.py)', [f'{x / p[0]:.2f} x' for x in p[1:]]))
        except subprocess.CalledProcessError:
            rows.append(('the same / peer_clt.py', ['no numpy or matplotlib here'] * len(tools)))

        # 2. The README's examples, each as a process.
        ex = paired(a.runs, [render(p, args) for _, args in README_EXAMPLES for _, p in tools])
        cells = []
        for k in range(len(tools)):
            ms = [ex[i * len(tools) + k] * 1000 for i in range(len(README_EXAMPLES))]
            slow = max(range(len(ms)), key=lambda i: ms[i])
            cells.append(f'{min(ms):.0f} to {max(ms):.0f} ms ({README_EXAMPLES[slow][0]} slowest)')
        rows.append(('README examples, each as a process', cells))

        # 3. One picture's fixed cost: start-up, the window's background, the PNG.
        fixed = paired(a.runs * 2, [render(p, 'central-limit --until 1') for _, p in tools])
        rows.append(('fixed cost of one picture (central-limit --until 1)', [f'{x * 1000:.0f} ms' for x in fixed]))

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

        # 5. Movie encoding when the whole screen changes.
        benches = ([a.old_bench] if a.old else []) + [a.bench]
        cells = []
        for b in benches:
            cells.append(f'{fps(b):.0f} frames/s' if b and os.path.exists(b) else 'no benchmark given')
        rows.append(('movie encoding, whole screen changing', cells))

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
