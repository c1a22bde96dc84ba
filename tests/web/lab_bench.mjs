// Times the module's lab (one thread): a sweep of claire over steps 1-64 in both loops with
// the control's estimate, a run with its block maps, and a block answer on that kept run.
// Medians of `rounds` (default 5): node tests/web/lab_bench.mjs [rounds]
import { loadNodeCore } from './site.mjs';

const rounds = Number(process.argv[2] ?? 5);
const core = await loadNodeCore();
const control = new core.CoreControl(core.instance);

function median(f) {
  const times = [];
  for (let r = 0; r < rounds; r++) {
    const start = performance.now();
    f(r);
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return { median: times[times.length >> 1], low: times[0], high: times[times.length - 1] };
}

const steps = Array.from({ length: 64 }, (_, k) => k + 1);
const show = (name, t) =>
  console.log(`${name}: median ${t.median.toFixed(1)} ms (${t.low.toFixed(1)} ... ${t.high.toFixed(1)})`);
show('sweep claire 1-64, open and closed, demo',
  median(() => control.labSweep({ sequence: 2, steps, loops: ['open', 'closed'] })));
show('run claire step 8 with its maps (first block of a run)',
  median((r) => control.labBlock({ sequence: 2, step: 8 + r, frame: 5, block: [20, 12] })));
control.labBlock({ sequence: 2, step: 8, frame: 5, block: [0, 0] });
show('block on the kept run',
  median((r) => control.labBlock({ sequence: 2, step: 8, frame: 5, block: [r % 44, 12] })));
control.destroy();
