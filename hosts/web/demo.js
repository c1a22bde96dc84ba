// The teaching panel around the control. It drives the control only through the element's
// public surface (its methods, events and read-only accessors) and shows every call it makes.
// Command texts reach the page only as text content or input values, never as markup.
import './define.js';
import { bitsOfLabels, drawBitsChart } from './page/chart.js';
import { MODES, SEQUENCES, modeOf } from './page/modes.js';
import { describeReading } from './page/reading.js';
import { ANY_STEPS, DEFAULT_STEPS, describeStep } from './page/step.js';

const PLAY_BUTTONS = [
  ['First', -100],
  ['Previous', -1],
  ['Play', 0],
  ['Next', 1],
  ['Last', 100],
];
const BUFFERS = [0, 1];

const $ = (id) => document.getElementById(id);
const control = $('control');
const modeSelect = $('mode');
const stepBox = $('step');
const commandBox = $('command');

// What the page knows of the two display buffers: the bits a bits mode left in each (its
// labels and what produced them), and which buffer the canvas shows (null: none yet).
const bitsOf = [null, null];
let onScreen = null;
// Effects of the calls made since the last paint began; the next paint carries them out.
let pending = [];
// The announcement to make when the replay under way ends.
let doneText = null;
// The text the selectors last wrote into the command box.
let generated = '';
// The control reads command texts once it exists.
let ready = false;

function option(value, text) {
  const node = document.createElement('option');
  node.value = String(value);
  node.textContent = text;
  return node;
}

for (const m of MODES) modeSelect.append(option(m.mode, `${m.mode}: ${m.word}`));
modeSelect.value = '9';

function stepRange() {
  return $('any-step').checked ? ANY_STEPS : DEFAULT_STEPS;
}

function selected() {
  return {
    mode: modeOf(Number(modeSelect.value)),
    sequence: Number($('sequence').value),
    step: describeStep(stepBox.value, stepRange()),
    target: Number($('target').value),
  };
}

// The command text the selectors describe, in the control's own grammar.
function selectorsText() {
  const { mode, sequence, step, target } = selected();
  const argument = mode.step ? `seq[${sequence}],${step.sent ?? ''}` : `seq[${sequence}]`;
  return `buffout[${target}] ${mode.word} ${argument}`;
}

function isEdited() {
  return commandBox.value !== generated;
}

// Says, under the command box, what its text selects. Before the control is ready nothing
// can read it yet.
function showReading() {
  if (!ready) return;
  const described = describeReading(control.readCommand(commandBox.value));
  $('reading').textContent = described.text;
  $('reading').classList.toggle('nothing', !described.selects);
}

function showSelectors() {
  const { mode, step } = selected();
  const range = stepRange();
  stepBox.min = String(range.min);
  stepBox.max = String(range.max);
  stepBox.disabled = !mode.step;
  $('step-meaning').textContent = mode.step ? step.text : `${mode.word} takes no step.`;
  $('step-meaning').classList.toggle('nothing', mode.step && !step.ok);
  $('mode-title').textContent = `Mode ${mode.mode}: ${mode.title}`;
  $('mode-text').textContent = mode.help;
  const text = selectorsText();
  // An edited text is the user's: the selectors never overwrite it silently.
  if (isEdited() && commandBox.value !== text) {
    $('stale-text').textContent = text;
    $('stale').hidden = false;
  } else {
    commandBox.value = text;
    generated = text;
    $('stale').hidden = true;
  }
  showReading();
}

function useSelectorsText() {
  generated = '';
  commandBox.value = '';
  showSelectors();
  commandBox.focus();
}

function log(call) {
  const item = document.createElement('li');
  const number = document.createElement('span');
  number.className = 'number';
  number.textContent = `${$('log').children.length + 1}.`;
  const text = document.createElement('code');
  text.textContent = call;
  item.append(number, text);
  $('log').append(item);
  item.scrollIntoView({ block: 'nearest' });
}

function call(name, ...args) {
  log(`${name}(${args.map((a) => JSON.stringify(a)).join(', ')})`);
  return control[name](...args);
}

function announce(text) {
  $('status').textContent = text;
}

function sequenceName(sequence) {
  return SEQUENCES[sequence] ?? `sequence ${sequence}`;
}

// ---- What the buffer on screen shows ----------------------------------------------------

function describeBits(entry) {
  const mode = modeOf(entry.mode);
  const step = mode.step ? ` at step ${entry.step}` : '';
  return `mode ${mode.mode} (${mode.word}) on ${sequenceName(entry.sequence)}${step}`;
}

// The chart describes the buffer on screen, or is hidden when that buffer holds no bits.
function showChart() {
  const entry = onScreen === null ? null : bitsOf[onScreen];
  $('chart-figure').hidden = !entry;
  if (!entry) return;
  const bits = bitsOfLabels(entry.labels);
  drawBitsChart($('chart'), bits);
  const total = bits.reduce((a, b) => a + b, 0);
  const top = Math.max(...bits);
  const caption = `Bits per frame of buffer ${onScreen}, ${describeBits(entry)}: ${total} bits ` +
    `in all, largest ${top} bits (frame ${bits.indexOf(top)}).`;
  $('chart-caption').textContent = caption;
  $('chart').setAttribute('aria-label', caption);
}

function showPosition(buffer, frame) {
  const entry = bitsOf[buffer];
  const label = entry ? entry.labels[frame] : '';
  $('position').textContent = `Buffer ${buffer}, frame ${frame}${label ? `: ${label}` : ''}`;
}

// Carries out, in the page's record, what the paint just begun did to the buffers.
function applyPending() {
  for (const effect of pending) {
    if (effect.kind === 'run') {
      const r = effect.reading;
      const runs = r.requestsMode && BUFFERS.includes(r.buffer);
      if (runs) {
        const produced = modeOf(r.mode).bits && SEQUENCES[r.sequence];
        bitsOf[r.buffer] = produced
          ? { labels: control.frameLabels, mode: r.mode, sequence: r.sequence, step: r.step }
          : null;
      }
    } else if (effect.kind === 'load' && BUFFERS.includes(effect.buffer)) {
      bitsOf[effect.buffer] = null;
    }
  }
  pending = [];
}

function doneMessage(effect) {
  if (effect.kind === 'load') {
    return `Done: buffer ${effect.buffer} holds ${sequenceName(effect.sequence)}, played once.`;
  }
  if (effect.kind === 'play') return `Done: buffer ${effect.buffer} played.`;
  const r = effect.reading;
  const entry = bitsOf[effect.buffer];
  if (!r.requestsMode || !BUFFERS.includes(r.buffer)) {
    return `Done: the text ran no mode; buffer ${effect.buffer} played as it was.`;
  }
  const mode = modeOf(r.mode);
  const step = mode.step ? ` at step ${r.step}` : '';
  const bits = entry ? `; ${bitsOfLabels(entry.labels).reduce((a, b) => a + b, 0)} bits in all` : '';
  return `Done: buffer ${r.buffer} holds mode ${mode.mode} (${mode.word}) on ` +
    `${sequenceName(r.sequence)}${step}${bits}.`;
}

control.addEventListener('play', () => {
  const announced = pending.filter((e) => e.kind !== 'step');
  if (announced.length) doneText = doneMessage.bind(null, announced[announced.length - 1]);
  applyPending();
});

control.addEventListener('timeupdate', (event) => {
  const { buffer, frame } = event.detail;
  onScreen = buffer;
  showPosition(buffer, frame);
  showChart();
});

control.addEventListener('ended', () => {
  if (doneText) announce(doneText());
  doneText = null;
});

// ---- Actions ----------------------------------------------------------------------------

function run() {
  const { mode, step, target } = selected();
  if (!isEdited() && mode.step && !step.ok) {
    announce(`Not sent: ${step.text}`);
    stepBox.focus();
    return;
  }
  const text = commandBox.value;
  const reading = control.readCommand(text);
  // Play what the text targets; a text that names no buffer leaves the control's target as
  // the selector set it.
  const buffer = reading.buffer ?? target;
  announce(`Running: ${describeReading(reading).text}`);
  pending.push({ kind: 'run', reading, buffer });
  call('kovCommand', text);
  call('dalPlay', buffer, 0);
}

function load() {
  const { sequence, target } = selected();
  announce(`Loading ${sequenceName(sequence)} into buffer ${target}…`);
  pending.push({ kind: 'load', sequence, buffer: target });
  call('dalSetSeq', sequence, target);
}

function play(buffer, how) {
  if (how === 0) announce(`Playing buffer ${buffer}…`);
  pending.push({ kind: how === 0 ? 'play' : 'step', buffer });
  call('dalPlay', buffer, how);
}

for (const buffer of BUFFERS) {
  const row = document.createElement('div');
  row.className = 'player';
  row.setAttribute('role', 'group');
  row.setAttribute('aria-label', `Buffer ${buffer} transport`);
  const name = document.createElement('span');
  name.textContent = `Buffer ${buffer}`;
  row.append(name);
  for (const [text, how] of PLAY_BUTTONS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = text;
    button.addEventListener('click', () => play(buffer, how));
    row.append(button);
  }
  $('players').append(row);
}

$('processing').addEventListener('submit', (event) => {
  event.preventDefault();
  if (ready) run();
});
for (const id of ['sequence', 'mode', 'step', 'target', 'any-step']) $(id).addEventListener('input', showSelectors);
commandBox.addEventListener('input', () => {
  $('stale').hidden = !isEdited() || commandBox.value === selectorsText();
  showReading();
});
$('reset-command').addEventListener('click', useSelectorsText);
$('load').addEventListener('click', load);
$('about').addEventListener('click', () => call('AboutBox'));
$('properties').addEventListener('click', () => control.showProperties());

control.ready.then(
  () => {
    ready = true;
    showReading();
    announce('Ready. Choose a sequence and a mode, then run.');
  },
  () => announce('The control could not be loaded.'),
);

showSelectors();
