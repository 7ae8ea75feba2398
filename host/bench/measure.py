"""Launches each browser cold several times, takes the paint probe's report (an HTTP request to
this script's server) and
sums the memory of its process tree (the host and its WebKit processes) once the page settled."""

import os
import functools
import http.server
import threading
import urllib.parse
import statistics
import subprocess
import sys
import time

RUNS = int(os.environ['BENCH_RUNS'])
PORT = int(os.environ['BENCH_PORT'])
painted = []


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith('/__paint'):
            query = urllib.parse.parse_qs(urllib.parse.urlparse(self.path).query)
            painted.append(int(query['t'][0]))
            self.send_response(204)
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, *args):
        pass


def serve():
    handler = functools.partial(Handler, directory=os.environ['BENCH_PAGE'])
    server = http.server.ThreadingHTTPServer(('127.0.0.1', PORT), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
SETTLE_SECONDS = 3.0


def descendants(pid):
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                fields = open(f'/proc/{entry}/stat').read().rsplit(')', 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(children.get(current, []))
    return found


def memory_kib(pids):
    rss = pss = 0
    for pid in pids:
        try:
            for line in open(f'/proc/{pid}/smaps_rollup'):
                if line.startswith('Rss:'):
                    rss += int(line.split()[1])
                elif line.startswith('Pss:'):
                    pss += int(line.split()[1])
        except OSError:
            pass
    return rss, pss


def one_run(command):
    painted.clear()
    start_ms = time.time() * 1000
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 30
    while not painted and time.time() < deadline:
        time.sleep(0.01)
    paint_ms = painted[0] if painted else None
    time.sleep(SETTLE_SECONDS)
    pids = descendants(process.pid)
    rss, pss = memory_kib(pids)
    for pid in reversed(pids):
        try:
            os.kill(pid, 15)
        except OSError:
            pass
    process.wait(timeout=10)
    time.sleep(0.5)
    return (paint_ms - start_ms if paint_ms else None), rss, pss, len(pids)


def measure(name, command):
    one_run(command)  # warm the disk cache so both sides start from the same state
    results = [one_run(command) for _ in range(RUNS)]
    paints = [r[0] for r in results if r[0] is not None]
    summary = {
        'paint_ms': statistics.median(paints) if paints else float('nan'),
        'rss_mib': statistics.median(r[1] for r in results) / 1024,
        'pss_mib': statistics.median(r[2] for r in results) / 1024,
        'processes': results[-1][3],
        'missed': RUNS - len(paints),
    }
    print(f"{name:12s} first paint {summary['paint_ms']:7.0f} ms   RSS {summary['rss_mib']:6.1f} MiB   "
          f"PSS {summary['pss_mib']:6.1f} MiB   processes {summary['processes']}   "
          f"(median of {RUNS}, {summary['missed']} without paint)")
    return summary


def bench_line(name, figure, unit, target='-'):
    """The machine-readable line `make bench` gathers into its summary table."""
    shown = 'n/a' if figure != figure else f'{figure:.2f}'  # NaN when no run painted
    print(f'BENCH {name} {shown} {unit} {target}')


def main():
    serve()
    shell = measure('tavrimo_shell', [os.environ['BENCH_SHELL']])
    bench_line('shell.first-paint', shell['paint_ms'], 'ms')
    bench_line('shell.rss', shell['rss_mib'], 'MiB')
    bench_line('shell.pss', shell['pss_mib'], 'MiB')
    mini_path = os.environ['BENCH_MINI']
    if not os.path.exists(mini_path):
        print('MiniBrowser not installed; no comparison')
        return 0
    mini = measure('MiniBrowser', [mini_path, '--geometry=1280x800', f'http://127.0.0.1:{PORT}/'])
    print(f"ratio shell/MiniBrowser: first paint {shell['paint_ms'] / mini['paint_ms']:.2f}   "
          f"RSS {shell['rss_mib'] / mini['rss_mib']:.2f}   PSS {shell['pss_mib'] / mini['pss_mib']:.2f}   "
          "(target ≤ 1.10)")
    bench_line('shell.paint-vs-minibrowser', shell['paint_ms'] / mini['paint_ms'], 'ratio', '<=1.10')
    bench_line('shell.rss-vs-minibrowser', shell['rss_mib'] / mini['rss_mib'], 'ratio', '<=1.10')
    bench_line('shell.pss-vs-minibrowser', shell['pss_mib'] / mini['pss_mib'], 'ratio', '<=1.10')
    return 0


if __name__ == '__main__':
    sys.exit(main())
