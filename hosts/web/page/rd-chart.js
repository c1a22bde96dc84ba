// The rate-distortion chart: for steps 1 ... 64, bits per frame against mean PSNR (frames
// 1 ... 24), one curve per loop and estimate, from the lab's sweep, with the current step
// marked. The sweep runs a few steps per task so that the page stays live and shows progress.
import { DEFAULT_STEPS } from './step.js';

export const RD_STEPS = Array.from({ length: DEFAULT_STEPS.max }, (_, i) => i + DEFAULT_STEPS.min);
const STEPS_PER_TASK = 4;
const FRAMES = 25;
const CURVES = Object.freeze([
  { loop: 'open', estimate: 'demo', colour: 'rgb(0, 41, 153)', dash: [] },
  { loop: 'open', estimate: 'runlevel', colour: 'rgb(0, 41, 153)', dash: [5, 3] },
  { loop: 'closed', estimate: 'demo', colour: 'rgb(200, 80, 0)', dash: [] },
  { loop: 'closed', estimate: 'runlevel', colour: 'rgb(200, 80, 0)', dash: [5, 3] },
]);
const MARGIN = Object.freeze({ left: 44, right: 10, top: 10, bottom: 30 });
const AXIS_COLOUR = '#555';

export function curveName({ loop, estimate }) {
  return `${loop} loop, ${estimate === 'demo' ? 'demo' : 'run-level'} estimate`;
}

const LOOPS = ['open', 'closed'];
const ESTIMATES = ['demo', 'runlevel'];

// Steps rising, then the open loop before the closed, the demo estimate before run-level.
function sweepOrder(a, b) {
  return a.step - b.step || LOOPS.indexOf(a.loop) - LOOPS.indexOf(b.loop) ||
    ESTIMATES.indexOf(a.estimate) - ESTIMATES.indexOf(b.estimate);
}

// Runs the sweep on `element`, the demo estimate's runs first and then the run-level ones, so
// that `partial(runs)` can draw the first curves early; `progress(done, total)` after each task.
// Resolves with all runs in sweep order.
export async function sweepSteps(element, sequence, { progress, partial }) {
  const runs = [];
  const total = RD_STEPS.length * ESTIMATES.length;
  for (const [phase, estimate] of ESTIMATES.entries()) {
    for (let at = 0; at < RD_STEPS.length; at += STEPS_PER_TASK) {
      const steps = RD_STEPS.slice(at, at + STEPS_PER_TASK);
      runs.push(...element.labSweep({ sequence, steps, loops: LOOPS, estimates: [estimate] }).runs);
      progress(phase * RD_STEPS.length + Math.min(RD_STEPS.length, at + STEPS_PER_TASK), total);
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    if (phase === 0) partial([...runs]);
  }
  return runs.sort(sweepOrder);
}

// Each curve's points { step, bits (per frame), psnr }, steps rising; lossless runs left out.
export function curvesOf(runs) {
  return CURVES.map((curve) => ({
    ...curve,
    points: runs
      .filter((r) => r.loop === curve.loop && r.estimate === curve.estimate && r.meanPsnr !== null)
      .map((r) => ({ step: r.step, bits: r.totalBits / FRAMES, psnr: r.meanPsnr })),
  }));
}

export function drawRdChart(canvas, curves, currentStep) {
  const ctx = canvas.getContext('2d');
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  const points = curves.flatMap((c) => c.points);
  if (!points.length) return;
  const area = {
    left: MARGIN.left, top: MARGIN.top,
    width: canvas.width - MARGIN.left - MARGIN.right, height: canvas.height - MARGIN.top - MARGIN.bottom,
  };
  const maxBits = Math.max(...points.map((p) => p.bits));
  const low = Math.floor(Math.min(...points.map((p) => p.psnr)) / 5) * 5;
  const high = Math.ceil(Math.max(...points.map((p) => p.psnr)) / 5) * 5;
  const x = (bits) => area.left + (area.width * bits) / maxBits;
  const y = (psnr) => area.top + area.height - (area.height * (psnr - low)) / Math.max(1, high - low);
  ctx.strokeStyle = AXIS_COLOUR;
  ctx.fillStyle = AXIS_COLOUR;
  ctx.lineWidth = 1;
  ctx.setLineDash([]);
  ctx.beginPath();
  ctx.moveTo(area.left - 0.5, area.top);
  ctx.lineTo(area.left - 0.5, area.top + area.height + 0.5);
  ctx.lineTo(area.left + area.width, area.top + area.height + 0.5);
  ctx.stroke();
  ctx.font = '10px sans-serif';
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  ctx.fillText(`${high} dB`, area.left - 4, area.top + 4);
  ctx.fillText(`${low} dB`, area.left - 4, area.top + area.height);
  ctx.textBaseline = 'top';
  // The bits axis runs from 0 at its left end to the largest rate at its right end.
  ctx.textAlign = 'left';
  ctx.fillText('0', area.left, area.top + area.height + 4);
  ctx.textAlign = 'right';
  ctx.fillText(String(Math.round(maxBits)), area.left + area.width, area.top + area.height + 4);
  ctx.textAlign = 'center';
  ctx.fillText('bits per frame', area.left + area.width / 2, area.top + area.height + 16);
  for (const curve of curves) {
    ctx.strokeStyle = curve.colour;
    ctx.fillStyle = curve.colour;
    ctx.lineWidth = 2;
    ctx.setLineDash(curve.dash);
    ctx.beginPath();
    curve.points.forEach((p, i) => (i ? ctx.lineTo(x(p.bits), y(p.psnr)) : ctx.moveTo(x(p.bits), y(p.psnr))));
    ctx.stroke();
    ctx.setLineDash([]);
    const mark = curve.points.find((p) => p.step === currentStep);
    if (mark) {
      ctx.beginPath();
      ctx.arc(x(mark.bits), y(mark.psnr), 4, 0, 2 * Math.PI);
      ctx.fill();
    }
  }
}
