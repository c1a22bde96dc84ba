// The teaching panel around the control. It drives the control only through its public
// methods and read-only accessors, and shows every call it makes. Command texts reach the
// page only as text content or input values, never as markup.
import './define.js';

const MODES = [
  { mode: 1, word: 'diff', step: false, help: 'Frame differences: each frame minus the previous one, around grey 128.' },
  { mode: 2, word: 'mv', step: false, help: 'The motion-vector field drawn over each frame.' },
  { mode: 3, word: 'diffmv', step: false, help: 'Motion-compensated prediction error.' },
  { mode: 4, word: 'copymv', step: false, help: 'The sequence rebuilt from motion vectors alone.' },
  { mode: 5, word: 'quantdiff', step: true, help: 'The prediction error after 8×8 DCT quantization at the step.' },
  { mode: 6, word: 'quant', step: true, help: 'The decoded sequence at the quantizer step.' },
  { mode: 7, word: 'mvstream', step: false, help: 'Motion fields labelled with their bits per frame.' },
  { mode: 8, word: 'predstream', step: true, help: 'Bits of the quantized prediction error per frame.' },
  { mode: 9, word: 'stream', step: true, help: 'The decoded sequence with the bits of the whole stream per frame.' },
];
const STREAM_MODES = new Set([7, 8, 9]);
const PLAY_BUTTONS = [
  ['First', -100],
  ['Previous', -1],
  ['Play', 0],
  ['Next', 1],
  ['Last', 100],
];

const $ = (id) => document.getElementById(id);
const control = $('control');
const modeSelect = $('mode');
const commandBox = $('command');
let lastMode = 0;

function option(value, text) {
  const node = document.createElement('option');
  node.value = String(value);
  node.textContent = text;
  return node;
}

for (const m of MODES) modeSelect.append(option(m.mode, `${m.mode}: ${m.word}`));
modeSelect.value = '9';

function selected() {
  const mode = MODES.find((m) => m.mode === Number(modeSelect.value));
  return {
    mode,
    sequence: Number($('sequence').value),
    step: Math.trunc(Number($('step').value)) || 1,
    target: Number($('target').value),
  };
}

// The command text the selectors describe, in the control's own grammar.
function updateCommand() {
  const { mode, sequence, step, target } = selected();
  const argument = mode.step ? `seq[${sequence}],${step}` : `seq[${sequence}]`;
  commandBox.value = `buffout[${target}] ${mode.word} ${argument}`;
  $('mode-help').textContent = mode.help;
  $('step').disabled = !mode.step;
}

function log(call) {
  const item = document.createElement('li');
  item.textContent = call;
  $('log').append(item);
  item.scrollIntoView({ block: 'nearest' });
}

function call(name, ...args) {
  log(`${name}(${args.map((a) => JSON.stringify(a)).join(', ')})`);
  return control[name](...args);
}

for (const id of ['sequence', 'mode', 'step', 'target']) $(id).addEventListener('input', updateCommand);

$('run').addEventListener('click', () => {
  const { mode, target } = selected();
  lastMode = mode.mode;
  $('status').textContent = 'Computing… the control works inside its paint.';
  call('kovCommand', commandBox.value);
  call('dalPlay', target, 0);
});

$('load').addEventListener('click', () => {
  const { sequence, target } = selected();
  lastMode = 0;
  call('dalSetSeq', sequence, target);
});

$('about').addEventListener('click', () => call('AboutBox'));

for (const buffer of [0, 1]) {
  const row = document.createElement('div');
  row.className = 'player';
  const name = document.createElement('span');
  name.textContent = `Buffer ${buffer}`;
  row.append(name);
  for (const [text, how] of PLAY_BUTTONS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = text;
    button.addEventListener('click', () => call('dalPlay', buffer, how));
    row.append(button);
  }
  $('players').append(row);
}

// Bits per frame from the labels the stream modes write ("%d bits").
function drawChart() {
  const bits = control.frameLabels.map((label) => Number(/^(-?\d+) bits/.exec(label)?.[1] ?? 0));
  const chart = $('chart');
  const ctx = chart.getContext('2d');
  ctx.clearRect(0, 0, chart.width, chart.height);
  const top = Math.max(1, ...bits);
  const barWidth = chart.width / bits.length;
  ctx.fillStyle = 'rgb(0, 41, 153)';
  bits.forEach((b, i) => {
    const h = Math.round(((chart.height - 4) * b) / top);
    ctx.fillRect(Math.round(i * barWidth) + 1, chart.height - h, Math.max(1, Math.floor(barWidth) - 2), h);
  });
  const total = bits.reduce((a, b) => a + b, 0);
  $('chart-caption').textContent =
    `Bits per frame, frames 0–24: ${total} bits in all, largest ${top} bits (frame ${bits.indexOf(top)}).`;
  $('chart-figure').hidden = false;
}

control.addEventListener('timeupdate', (event) => {
  const { buffer, frame } = event.detail;
  const label = control.frameLabels[frame];
  $('status').textContent = `Buffer ${buffer}, frame ${frame}${label ? `: ${label}` : ''}`;
});

control.addEventListener('ended', () => {
  if (STREAM_MODES.has(lastMode)) drawChart();
  lastMode = 0;
});

control.ready.then(
  () => {
    $('status').textContent = 'Ready. Choose a sequence and a mode, then run.';
  },
  () => {
    $('status').textContent = 'The control could not be loaded.';
  },
);

updateCommand();
