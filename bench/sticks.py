#!/usr/bin/env python3
"""Measures kivo-render against its measuring sticks and prints each row as a ratio: medians
of paired runs, so that a busy machine shifts both sides alike.

  bench/sticks.py [--runs N] [--old OLD-kivo-render] [--old-source REV] [--bench build/bench/kivo_bench]
                  [--old-bench OLD-kivo_bench] [--each] [--only 1,3] [build/tools/kivo-render]

Rows (--only takes their numbers):
  1 the 50000 x 100 Normal run at full speed / its bare draws (and / numpy + matplotlib)
  2 the same run at the default speed / its bare draws
  3 one picture's fixed cost (central-limit --until 1) / FreeType and libpng alone
  4 the README's pictures / what optipng -o7 makes of them (bytes: in total, and the largest)
  5 libpng at level 6 / the palette encoder, writing the same README pictures (time)
  6 peak memory of the default-speed run / of the full-speed run (the announcement log)
  7 the README's examples, each as a process (ms; --each for a row apiece)
  8 the Binomial movie / what gifsicle -O3 makes of it
  9 movie encoding, the whole screen changing (kivo_bench)
 10 peak memory of a 4096x2800 picture
 11 the text-heavy Central Limit README example: its run inside the web page (headless
    Chromium, bench/page_run.cjs) / the same example as a kivo-render process
The desktop's idle wake-ups and repaints are measured with the desktop, not here.

With --old, every row is measured for both programs in the same run, interleaved; row 5
compiles the encoder of --old-source (a git revision, default main) for the old side. Rows
1 to 3 need the sticks of ../shared/bench (or --sticks DIR), and only those rows compile
them; a row whose stick or tool is missing says so and the rest go on. Times are wall clock,
with CPU time (user + system) beside them where it differs in kind."""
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
CLT = 'central-limit --set m_nSamples=50000 --set m_nSampleSize=100 --set m_nShape=3'


class Missing(Exception):
    """A stick or tool a row needs is not here: the row says so."""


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


def ratio(a, b):
    return f'{a / b:.2f} x'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('tool', nargs='?', default=os.path.join(ROOT, 'build/tools/kivo-render'))
    ap.add_argument('--old')
    ap.add_argument('--old-source', default='main', help='git revision whose PNG encoder row 5 times for --old')
    ap.add_argument('--bench', default=os.path.join(ROOT, 'build/bench/kivo_bench'))
    ap.add_argument('--old-bench')
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--each', action='store_true', help='a row for every README example too')
    ap.add_argument('--only', help='only the rows whose number is in this list, e.g. 1,3')
    ap.add_argument('--sticks', default=os.path.join(ROOT, '..', 'shared', 'bench'))
    ap.add_argument('--web', default=os.path.join(ROOT, 'build-web', 'backends', 'web'),
                    help="the page's build that row 11 times (scripts/web makes it)")
    ap.add_argument('--old-web', help="the page's build for --old's side of row 11")
    a = ap.parse_args()
    tools = [('now', os.path.abspath(a.tool))]
    if a.old: tools.insert(0, ('before', os.path.abspath(a.old)))
    tmp = tempfile.mkdtemp(prefix='kivo-sticks-')
    rows = []
    png = os.path.join(tmp, 'p.png')
    zero = os.path.join(tmp, 'zero.events')
    open(zero, 'w').write('1 key 0\n')

    def render(tool, args, out=png): return [tool] + args.split() + ['--time', '1000', '-o', out]
    def want(n): return not a.only or str(n) in a.only.split(',')

    def stick(name):
        path = os.path.join(a.sticks, name)
        if not os.path.exists(path): raise Missing(f'no {path}')
        return path

    def compile_c(name, source, flags):
        out = os.path.join(tmp, name)
        if not os.path.exists(out):
            r = subprocess.run(['cc', '-O2', '-o', out, source] + flags, capture_output=True, text=True)
            if r.returncode != 0: raise Missing(f'{os.path.basename(source)} does not compile here')
        return out

    def draws():
        return compile_c('limit_draws', stick('limit_draws.c'), ['-lm'])

    def row(n, what, measure):
        """Row n, unless not asked for; a missing stick leaves a note in its cells."""
        if not want(n): return
        try:
            rows.append((f'{n}. {what}', measure()))
        except Missing as m:
            rows.append((f'{n}. {what}', [str(m)] * len(tools)))

    def readme_pictures(tool, folder):
        os.makedirs(folder, exist_ok=True)
        files = []
        for i, (_, args) in enumerate(README_EXAMPLES):
            files.append(os.path.join(folder, f'{i:02d}.png'))
            subprocess.run(render(tool, args, files[-1]), cwd=ROOT, check=True, capture_output=True)
        return files

    try:
        def full_speed():
            t = paired(a.runs, [[draws()]] + [render(p, CLT + f' --events {zero}') for _, p in tools])
            return [f'{ratio(w, t[0][0])} (CPU {ratio(c, t[0][1])})' for w, c in t[1:]]
        row(1, '50000 x 100 Normal Central Limit at full speed / its bare draws', full_speed)

        def peer():
            peer_clt = stick('peer_clt.py')
            if subprocess.run([sys.executable, '-c', 'import numpy, matplotlib'], capture_output=True).returncode:
                raise Missing('no numpy or matplotlib here')
            p = paired(max(1, a.runs // 2), [[sys.executable, peer_clt, '1000', png]] +
                       [render(q, CLT + f' --events {zero}') for _, q in tools])
            return [ratio(w, p[0][0]) for w, _ in p[1:]]
        row(1, '  the same / numpy and matplotlib (peer_clt.py)', peer)

        def default_speed():
            t = paired(a.runs, [[draws()]] + [render(p, CLT) for _, p in tools])
            return [f'{ratio(w, t[0][0])} (CPU {ratio(c, t[0][1])})' for w, c in t[1:]]
        row(2, 'the same at the default speed (formula lines drawn and erased) / its bare draws', default_speed)

        def fixed_cost():
            flags = subprocess.run(['pkg-config', '--cflags', '--libs', 'freetype2', 'libpng'],
                                   capture_output=True, text=True)
            if flags.returncode != 0: raise Missing('no freetype2 or libpng for pkg-config')
            floor = compile_c('floor_picture', stick('floor_picture.c'), flags.stdout.split())
            t = paired(a.runs * 2, [[floor, png]] + [render(p, 'central-limit --until 1') for _, p in tools])
            return [f'{ratio(w, t[0][0])} (CPU {ratio(c, t[0][1])}; {w * 1000:.0f} ms)' for w, c in t[1:]]
        row(3, 'fixed cost of one picture (central-limit --until 1) / FreeType and libpng alone (floor_picture.c)',
            fixed_cost)

        def png_bytes():
            optipng = shutil.which('optipng')
            if not optipng: raise Missing('no optipng here')
            cells = []
            for k, (_, p) in enumerate(tools):
                files = readme_pictures(p, os.path.join(tmp, f'readme{k}'))
                optimised = [f + '.opt.png' for f in files]
                procs = [subprocess.Popen([optipng, '-quiet', '-o7', '-out', o, f]) for f, o in zip(files, optimised)]
                for q in procs:
                    if q.wait() != 0: raise Missing('optipng failed')
                ours = [os.path.getsize(f) for f in files]
                best = [os.path.getsize(o) for o in optimised]
                worst = max(range(len(files)), key=lambda i: ours[i] / best[i])
                cells.append(f'{sum(ours) / sum(best):.2f} x in total, at most {ours[worst] / best[worst]:.2f} x '
                             f'({README_EXAMPLES[worst][0]})')
            return cells
        row(4, "the README's 14 pictures / optipng -o7 of the same pixels (bytes)", png_bytes)

        def png_speed():
            files = readme_pictures(tools[-1][1], os.path.join(tmp, 'speed'))
            sources = []
            if a.old:
                old = os.path.join(tmp, 'old-source', 'gfx')
                os.makedirs(old, exist_ok=True)
                r = subprocess.run(['git', 'show', f'{a.old_source}:gfx/palette_png.cpp'], cwd=ROOT,
                                   capture_output=True)
                if r.returncode != 0: raise Missing(f'no gfx/palette_png.cpp at {a.old_source}')
                open(os.path.join(old, 'palette_png.cpp'), 'wb').write(r.stdout)
                sources.append(os.path.join(old, 'palette_png.cpp'))
            sources.append(os.path.join(ROOT, 'gfx', 'palette_png.cpp'))
            programs = []
            for k, source in enumerate(sources):
                out = os.path.join(tmp, f'png_speed{k}')
                r = subprocess.run(['g++', '-std=c++20', '-O2', '-I', ROOT, '-o', out, os.path.join(HERE, 'png_speed.cpp'),
                                    source, os.path.join(ROOT, 'gfx', 'bitmap.cpp'), '-lpng', '-lz'],
                                   capture_output=True, text=True)
                if r.returncode != 0: raise Missing('bench/png_speed.cpp does not compile here (libpng, zlib)')
                programs.append(out)
            results = [[] for _ in programs]
            for _ in range(max(1, a.runs // 2)):
                for k, prog in enumerate(programs):
                    r = subprocess.run([prog, '15'] + files, capture_output=True, text=True, check=True)
                    ours, theirs = map(float, r.stdout.split())
                    results[k].append((ours, theirs))
            cells = []
            for res in results:
                ours = statistics.median(o for o, _ in res)
                theirs = statistics.median(t for _, t in res)
                cells.append(f'{ratio(theirs, ours)} ({ours * 1000:.1f} ms for the 14)')
            return cells
        row(5, 'libpng at level 6 / the palette encoder, writing the README pictures (time)', png_speed)

        def announcement_memory():
            cells = []
            for _, p in tools:
                slow, fast = peak_kb(render(p, CLT)), peak_kb(render(p, CLT + f' --events {zero}'))
                cells.append(f'{ratio(slow, fast)} ({slow / 1024:.1f} MB)')
            return cells
        row(6, 'peak memory of the default-speed run / of the full-speed run', announcement_memory)

        def examples():
            ex = paired(a.runs, [render(p, args) for _, args in README_EXAMPLES for _, p in tools])
            cells = []
            for k in range(len(tools)):
                ms = [ex[i * len(tools) + k][0] * 1000 for i in range(len(README_EXAMPLES))]
                cpu = [ex[i * len(tools) + k][1] * 1000 for i in range(len(README_EXAMPLES))]
                slow = max(range(len(ms)), key=lambda i: ms[i])
                cells.append(f'{min(ms):.0f} to {max(ms):.0f} ms ({README_EXAMPLES[slow][0]} slowest; '
                             f'CPU {min(cpu):.0f} to {max(cpu):.0f} ms)')
            if a.each:
                for i, (name, _) in enumerate(README_EXAMPLES):
                    rows.append((f'  {name}', [f'{ex[i * len(tools) + k][0] * 1000:.0f} ms (CPU '
                                               f'{ex[i * len(tools) + k][1] * 1000:.0f})' for k in range(len(tools))]))
            return cells
        row(7, 'README examples, each as a process', examples)

        def movie():
            gifsicle = shutil.which('gifsicle') or os.environ.get('GIFSICLE')
            kp1 = os.path.join(tmp, 'kp1.events')
            open(kp1, 'w').write('1 key kp1\n')
            cells = []
            for _, p in tools:
                gif = os.path.join(tmp, 'm.gif')
                subprocess.run(render(p, f'binomial --set m_fProbLeft=0.3 --events {kp1} --movie {gif}'), cwd=ROOT,
                               check=True, capture_output=True)
                size = os.path.getsize(gif)
                if not gifsicle: raise Missing(f'no gifsicle here ({size / 1e6:.2f} MB)')
                opt = os.path.join(tmp, 'o.gif')
                subprocess.run([gifsicle, '-O3', gif, '-o', opt], check=True)
                cells.append(f'{ratio(size, os.path.getsize(opt))} ({size / 1e6:.2f} MB)')
            return cells
        row(8, 'movie of the Binomial example (keypad 1) / gifsicle -O3 of it', movie)

        def movie_fps():
            benches = ([a.old_bench] if a.old else []) + [a.bench]
            return [f'{fps(b):.0f} frames/s' if b and os.path.exists(b) else 'no benchmark given' for b in benches]
        row(9, 'movie encoding, whole screen changing', movie_fps)

        def big_picture():
            big = 'alpha --set m_nDistribution=1 --set m_nTails=1 --window 4096x2800'
            return [f'{peak_kb(render(p, big)) / 1024:.0f} MB' for _, p in tools]
        row(10, 'peak memory of a 4096x2800 picture', big_picture)

        def page_run():
            example = dict(README_EXAMPLES)['Central Limit']
            node = shutil.which('node')
            if not node: raise Missing('no node here')
            if not os.path.isdir(os.path.join(ROOT, 'tests', 'web', 'node_modules', 'puppeteer-core')):
                raise Missing('no puppeteer-core (scripts/test-web installs it)')
            webs = ([a.old_web] if a.old else []) + [a.web]
            words = example.split()
            cells = []
            for (_, p), web in zip(tools, webs):
                if not web or not os.path.exists(os.path.join(web, 'kivo.html')):
                    cells.append(f'no page built at {web}')
                    continue
                native = paired(a.runs, [render(p, example)])[0][0]
                sets = [words[i + 1] for i in range(len(words)) if words[i] == '--set']
                out = subprocess.run([node, os.path.join(HERE, 'page_run.cjs'), web, str(a.runs), words[0]] + sets,
                                     capture_output=True, text=True, check=True).stdout
                inside = float(out.split()[0])
                cells.append(f'{ratio(inside, native)} ({inside * 1000:.0f} ms in the page, {native * 1000:.0f} ms native)')
            return cells
        row(11, 'the text-heavy Central Limit example: its run in the web page / kivo-render', page_run)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    print('| what | ' + ' | '.join(n for n, _ in tools) + ' |')
    print('|---|' + '---|' * len(tools))
    for what, cells in rows:
        print(f'| {what} | ' + ' | '.join(cells) + ' |')


if __name__ == '__main__':
    main()
