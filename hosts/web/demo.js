// The teaching page around two controls, one per display buffer: view A shows buffer 0 of
// its control, view B buffer 1 of its own. It drives them only through the element's public
// surface (its methods, events and read-only accessors) and shows every call it makes.
// Command texts reach the page only as text content or input values, never as markup.
import './define.js';
import { drawFramesChart, frameAt } from './page/chart.js';
import { drawDifference } from './page/difference.js';
import { savePng, saveText, toCsv } from './page/export.js';
import { MODES, SEQUENCES, modeOf } from './page/modes.js';
import { wireImportPanel } from './page/import-panel.js';
import { holdFocus } from './page/busy-focus.js';
import { Inspector } from './page/inspect-panel.js';
import { RD_STEPS, curveName, curvesOf, drawRdChart, sweepSteps } from './page/rd-chart.js';
import { describeReading } from './page/reading.js';
import { ANY_STEPS, DEFAULT_STEPS, describeStep } from './page/step.js';
import { Transport, frameRate } from './page/transport.js';
import { LOAD_FAILED_TEXT, revealPage } from './page_start.js';

const BUFFERS = [0, 1];
const VIEW_NAMES = ['A', 'B'];
// Mode 7 takes no step; its vector bits are the same at any step the lab is given.
const DEFAULT_LAB_STEP = 8;

const $ = (id) => document.getElementById(id);
const modeSelect = $('mode');
const stepBox = $('step');
const commandBox = $('command');

// The names of sequences 1…3: a clip imported into slot 2 or 3 goes by its file name.
const names = { ...SEQUENCES };
// The text the selectors last wrote into the command box.
let generated = '';
// The controls read command texts once they exist.
let ready = false;
// While both views play together, each on its own transport: the object that stands for that
// play, else null. A call on one view's transport ends it; the other view plays on.
let together = null;

function option(value, text) {
  const node = document.createElement('option');
  node.value = String(value);
  node.textContent = text;
  return node;
}

function log(element, call) {
  const item = document.createElement('li');
  const number = document.createElement('span');
  number.className = 'number';
  number.textContent = `${$('log').children.length + 1}.`;
  const text = document.createElement('code');
  text.textContent = `${element.id}.${call}`;
  item.append(number, text);
  $('log').append(item);
  // The list scrolls to its latest call on its own: the page stays where the reader put it.
  $('log').scrollTop = $('log').scrollHeight;
}

function call(element, name, ...args) {
  log(element, `${name}(${args.map((a) => JSON.stringify(a)).join(', ')})`);
  return element[name](...args);
}

function announce(text) {
  $('status').textContent = text;
}

function sequenceName(sequence) {
  return names[sequence] ?? `sequence ${sequence}`;
}

// "mode 9 (stream) on claire at step 8", or "claire" for a plain sequence.
function describeContent(content) {
  if (!content) return 'nothing yet';
  if (!content.mode) return content.name;
  const mode = modeOf(content.mode);
  const step = mode.step ? ` at step ${content.step}` : '';
  return `mode ${mode.mode} (${mode.word}) on ${content.name}${step}`;
}

// ---- The two views ------------------------------------------------------------------------

// One view: its control, what its buffer holds (content, and the labels when a bits mode
// wrote them), the effects of calls its next paint carries out, and its transport.
function createView(buffer) {
  const node = $('view-template').content.firstElementChild.cloneNode(true);
  const name = VIEW_NAMES[buffer];
  node.id = `view-${buffer}`;
  node.setAttribute('aria-labelledby', `view-title-${buffer}`);
  const title = node.querySelector('.view-title');
  title.id = `view-title-${buffer}`;
  title.textContent = `View ${name}: buffer ${buffer}`;
  const element = node.querySelector('tarnel-control');
  element.id = `control-${buffer}`;
  const controls = node.querySelector('.transport');
  controls.setAttribute('aria-label', `Buffer ${buffer} transport`);
  node.querySelector('.frame').setAttribute('aria-label', `Frame of buffer ${buffer}`);
  node.querySelector('.chart').id = `chart-${buffer}`;
  node.querySelector('.position').id = `position-${buffer}`;
  $('view-row').insertBefore(node, $('difference-view'));
  const view = {
    buffer, name, node, element,
    content: null,
    bits: null,
    frame: null,
    pending: [],
    doneText: null,
    transport: new Transport(element, buffer, call),
  };
  wireView(view);
  return view;
}

const inspector = new Inspector();
const views = BUFFERS.map(createView);
for (const view of views) inspector.attach(view);

function part(view, selector) {
  return view.node.querySelector(selector);
}

// A bits mode's bars, as its labels count them: mode 7 the vector bits, mode 8 the level bits,
// mode 9 both; the PSNR of the decoded frames goes with mode 9.
function barsOf(bits) {
  const { mode, run } = bits;
  return run.frames.map((f) => ({
    vector: mode === 8 ? 0 : f.vectorBits,
    level: mode === 7 ? 0 : f.totalBits - f.vectorBits,
  }));
}

const FRAME_COLUMNS = ['frame', 'vectorBits', 'levelBits', 'totalBits', 'mse', 'psnr', 'lossless'];

// Stands in the table for what the view's mode does not count: mode 7 counts no level bits and
// mode 8 no vector bits, and only mode 9 decodes the frames whose PSNR the lab reports.
const NOT_COUNTED = '–';

// The frames as the mode counts them, so that the totals are the chart's and the labels'.
function showTable(view) {
  const { mode, run } = view.bits;
  const bars = barsOf(view.bits);
  const body = part(view, '.frames-table tbody');
  body.replaceChildren(...run.frames.map((f, i) => {
    const row = document.createElement('tr');
    const psnr = f.psnr === null ? '∞' : f.psnr.toFixed(2);
    for (const value of [f.frame, mode === 8 ? NOT_COUNTED : f.vectorBits, mode === 7 ? NOT_COUNTED : f.levelBits,
      bars[i].vector + bars[i].level, mode === 9 ? psnr : NOT_COUNTED]) {
      const cell = document.createElement('td');
      cell.textContent = String(value);
      row.append(cell);
    }
    return row;
  }));
}

// The chart describes this view's buffer while it holds bits, and is hidden otherwise.
function showChart(view) {
  const figure = part(view, '.chart-figure');
  figure.hidden = !view.bits;
  if (!view.bits) return;
  const bars = barsOf(view.bits);
  const withPsnr = view.bits.mode === 9;
  const chart = part(view, '.chart');
  drawFramesChart(chart, bars, withPsnr ? view.bits.run.frames.map((f) => f.psnr) : null);
  part(view, '.legend .psnr-key').hidden = !withPsnr;
  const bits = bars.map((b) => b.vector + b.level);
  const total = bits.reduce((a, b) => a + b, 0);
  const top = Math.max(...bits);
  const mean = view.bits.run.totals.meanPsnr;
  const quality = withPsnr && mean !== null ? ` Mean PSNR ${mean.toFixed(2)} dB over frames 1–24.` : '';
  const caption = `Bits per frame of buffer ${view.buffer}, ${describeContent(view.content)}: ${total} ` +
    `bits in all, largest ${top} bits (frame ${bits.indexOf(top)}).${quality}`;
  part(view, '.chart-caption').textContent = caption;
  chart.setAttribute('aria-label', `${caption} Click a bar to show that frame.`);
  showTable(view);
}

function showFrame(view, frame) {
  view.frame = frame;
  const label = view.bits ? view.bits.labels[frame] : '';
  const where = `Buffer ${view.buffer}, frame ${frame}${label ? `: ${label}` : ''}`;
  part(view, '.position').textContent = where;
  part(view, '.frame').value = String(frame);
  part(view, '.frame-number').textContent = String(frame);
  view.element.setAttribute('aria-label', `View ${view.name}: ${describeContent(view.content)}; ${where}`);
  inspector.frameShown(view);
}

// Carries out, in the page's record, what the paint just begun did to this view's buffer.
function applyPending(view) {
  for (const effect of view.pending) {
    if (effect.kind === 'run') {
      const r = effect.reading;
      if (r.requestsMode && r.buffer === view.buffer) {
        view.content = { mode: r.mode, sequence: r.sequence, step: r.step, name: sequenceName(r.sequence) };
        const writesBits = modeOf(r.mode).bits && names[r.sequence];
        // The lab's run with the control's defaults gives the numbers the labels show.
        const run = writesBits
          ? view.element.labFrames({ sequence: r.sequence, step: modeOf(r.mode).step ? r.step : DEFAULT_LAB_STEP })
          : null;
        view.bits = run ? { labels: view.element.frameLabels, mode: r.mode, run } : null;
      }
    } else if (effect.kind === 'load' && effect.buffer === view.buffer) {
      view.content = { mode: 0, sequence: effect.sequence, step: null, name: sequenceName(effect.sequence) };
      view.bits = null;
    }
  }
  view.pending = [];
  showChart(view);
  inspector.frameShown(view);
}

function doneMessage(view, effect) {
  if (effect.kind === 'load') {
    return `Done: buffer ${effect.buffer} holds ${sequenceName(effect.sequence)}, played once.`;
  }
  const r = effect.reading;
  if (!r.requestsMode || !BUFFERS.includes(r.buffer)) {
    return `Done: the text ran no mode; buffer ${effect.buffer} played as it was.`;
  }
  const bits = view.bits ? `; ${barsOf(view.bits).reduce((a, b) => a + b.vector + b.level, 0)} bits in all` : '';
  return `Done: buffer ${r.buffer} holds ${describeContent(view.content)}${bits}.`;
}

let differenceFrame = 0;
function showDifference() {
  if ($('difference-view').hidden || differenceFrame) return;
  differenceFrame = requestAnimationFrame(() => {
    differenceFrame = 0;
    const [a, b] = views.map((v) => v.element.shadowRoot.querySelector('canvas'));
    drawDifference($('difference'), a, b);
    const frames = views.map((v) => (v.frame === null ? 'the title' : `frame ${v.frame}`));
    $('difference').setAttribute('aria-label', `Difference |A − B| × 4 of view A at ${frames[0]} and view B at ${frames[1]}`);
  });
}

function playOptions(view) {
  return {
    rate: frameRate(view.content?.sequence),
    speed: Number(part(view, '.speed').value),
    loop: part(view, '.loop').checked,
  };
}

function endTogether() {
  if (!together) return;
  together = null;
  $('play-both').setAttribute('aria-pressed', 'false');
  $('play-both').textContent = 'Play both together';
}

function wireView(view) {
  const { element, transport } = view;
  element.addEventListener('play', () => {
    const announced = view.pending.filter((e) => (e.kind === 'run' && !e.quiet) || e.kind === 'load');
    if (announced.length) view.doneText = doneMessage.bind(null, view, announced.at(-1));
    applyPending(view);
  });
  element.addEventListener('timeupdate', (event) => {
    if (event.detail.buffer === view.buffer) showFrame(view, event.detail.frame);
    showDifference();
  });
  element.addEventListener('ended', () => {
    if (view.doneText) announce(view.doneText());
    view.doneText = null;
  });
  for (const button of view.node.querySelectorAll('[data-how]')) {
    button.addEventListener('click', () => {
      endTogether();
      transport.step(Number(button.dataset.how));
    });
  }
  const play = part(view, '.play');
  play.addEventListener('click', () => {
    endTogether();
    if (transport.playing) transport.pause();
    else transport.play(() => playOptions(view));
  });
  transport.onPlayingChange = (playing) => {
    play.textContent = playing ? 'Pause' : 'Play';
    play.setAttribute('aria-pressed', String(playing));
  };
  part(view, '.frame').addEventListener('input', (event) => {
    endTogether();
    const frame = Number(event.target.value);
    part(view, '.frame-number').textContent = String(frame);
    transport.goTo(frame);
  });
  part(view, '.chart').addEventListener('click', (event) => {
    const chart = event.currentTarget;
    const x = ((event.clientX - chart.getBoundingClientRect().left) * chart.width) / chart.clientWidth;
    const frame = frameAt(chart, x, view.bits.run.frames.length);
    if (frame === null) return;
    endTogether();
    transport.goTo(frame);
  });
  part(view, '.save').addEventListener('click', () => {
    const frame = view.frame === null ? 'title' : `frame${String(view.frame).padStart(2, '0')}`;
    savePng(element.shadowRoot.querySelector('canvas'), `tarnel-buffer${view.buffer}-${frame}.png`);
  });
  part(view, '.save-chart').addEventListener('click', () => {
    savePng(part(view, '.chart'), `tarnel-buffer${view.buffer}-bits.png`);
  });
  part(view, '.save-csv').addEventListener('click', () => {
    saveText(toCsv(view.bits.run.frames, FRAME_COLUMNS), `tarnel-buffer${view.buffer}-frames.csv`, 'text/csv');
  });
  part(view, '.save-json').addEventListener('click', () => {
    saveText(JSON.stringify(view.bits.run, null, 2), `tarnel-buffer${view.buffer}-frames.json`, 'application/json');
  });
  element.setAttribute('aria-label', `View ${view.name}: the control's title screen`);
}

// ---- The processing panel -------------------------------------------------------------------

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

// Says, under the command box, what its text selects.
function showReading() {
  if (!ready) return;
  const described = describeReading(views[0].element.readCommand(commandBox.value), names);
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

function run() {
  const { mode, step, target } = selected();
  if (!isEdited() && mode.step && !step.ok) {
    announce(`Not sent: ${step.text}`);
    stepBox.focus();
    return;
  }
  const text = commandBox.value;
  const reading = views[0].element.readCommand(text);
  // Play the buffer the text names; a text that names none plays the selectors' buffer, and
  // a buffer outside 0…1 goes to the selectors' view, where it selects nothing.
  const buffer = reading.buffer ?? target;
  const view = views[BUFFERS.includes(buffer) ? buffer : target];
  endTogether();
  view.transport.pause();
  announce(`Running: ${describeReading(reading, names).text}`);
  view.pending.push({ kind: 'run', reading, buffer });
  call(view.element, 'kovCommand', text);
  call(view.element, 'dalPlay', buffer, 0);
}

// A new step while the target view shows this mode and sequence: the mode runs again and the
// view returns to the frame it showed, without a play-all and without an announcement.
function redrawAtNewStep() {
  const { mode, sequence, step, target } = selected();
  const view = views[target];
  const shows = view.content;
  if (!ready || isEdited() || !mode.step || !step.ok || view.frame === null || view.transport.playing) return;
  if (!shows || shows.mode !== mode.mode || shows.sequence !== sequence) return;
  const text = commandBox.value;
  view.pending.push({ kind: 'run', reading: view.element.readCommand(text), buffer: target, quiet: true });
  view.transport.rerun(text, view.frame);
}

function load() {
  const { sequence, target } = selected();
  const view = views[target];
  endTogether();
  view.transport.pause();
  announce(`Loading ${sequenceName(sequence)} into buffer ${target}…`);
  view.pending.push({ kind: 'load', sequence, buffer: target });
  call(view.element, 'dalSetSeq', sequence, target);
}

function targetView() {
  return views[Number($('target').value)];
}

$('processing').addEventListener('submit', (event) => {
  event.preventDefault();
  if (ready) run();
  else announce('Not sent: the controls are still loading.');
});
for (const id of ['sequence', 'mode', 'step', 'target', 'any-step']) $(id).addEventListener('input', showSelectors);
stepBox.addEventListener('input', redrawAtNewStep);
commandBox.addEventListener('input', () => {
  $('stale').hidden = !isEdited() || commandBox.value === selectorsText();
  showReading();
});
$('reset-command').addEventListener('click', useSelectorsText);
$('load').addEventListener('click', load);
$('about').addEventListener('click', () => call(targetView().element, 'AboutBox'));
$('properties').addEventListener('click', () => targetView().element.showProperties());

// ---- View options ---------------------------------------------------------------------------

$('zoom').addEventListener('input', () => {
  $('views').dataset.zoom = $('zoom').value;
});
$('show-difference').addEventListener('input', () => {
  $('difference-view').hidden = !$('show-difference').checked;
  showDifference();
});
// Both views start at once, each at its own speed and loop and the rate of what it shows; the
// button stands for the pair until both have stopped.
$('play-both').addEventListener('click', () => {
  if (together) {
    for (const view of views) view.transport.pause();
    endTogether();
    return;
  }
  const token = {};
  together = token;
  $('play-both').setAttribute('aria-pressed', 'true');
  $('play-both').textContent = 'Pause both';
  Promise.all(views.map((v) => v.transport.play(() => playOptions(v)))).finally(() => {
    if (together === token) endTogether();
  });
});

// ---- Rate and distortion --------------------------------------------------------------------

// The last sweep: its sequence and runs; and whether a sweep is under way.
let sweep = null;
let sweeping = false;
// The file name of an import under way, else null. A sweep and an import never overlap: the
// import would change the swept sequence between two of the sweep's runs.
let importing = null;

function showSweepButton() {
  $('rd-run').disabled = sweeping || importing !== null;
  $('rd-held').textContent = importing === null ? '' : `The sweep waits until the import of ${importing} has ended.`;
  $('rd-held').hidden = importing === null;
}

function showRd() {
  const curves = curvesOf(sweep.runs);
  const step = selected().step.sent;
  drawRdChart($('rd-chart'), curves, step);
  let marked = 'no step marked';
  if (RD_STEPS.includes(step)) marked = `step ${step} marked`;
  else if (step !== null) marked = `step ${step} lies outside them and is not marked`;
  const caption = `Rate and distortion of ${sweep.name}, steps ${RD_STEPS[0]}–${RD_STEPS.at(-1)}: bits per ` +
    `frame against mean PSNR; ${marked}.`;
  $('rd-chart').setAttribute('aria-label', caption);
  $('rd-caption').textContent = caption;
  $('rd-legend').replaceChildren(...curves.map((c) => {
    const item = document.createElement('li');
    const line = document.createElement('span');
    line.style.borderTopColor = c.colour;
    line.style.borderTopStyle = c.dash.length ? 'dashed' : 'solid';
    item.append(line, curveName(c));
    return item;
  }));
  $('rd-table').querySelector('tbody').replaceChildren(...sweep.runs.map((r) => {
    const row = document.createElement('tr');
    const psnr = r.meanPsnr === null ? '∞' : r.meanPsnr.toFixed(2);
    for (const value of [r.step, r.loop, r.estimate, (r.totalBits / 25).toFixed(1), psnr]) {
      const cell = document.createElement('td');
      cell.textContent = String(value);
      row.append(cell);
    }
    return row;
  }));
  for (const id of ['rd-chart', 'rd-caption', 'rd-legend', 'rd-table']) $(id).hidden = false;
  $('rd-save').disabled = false;
  $('rd-csv').disabled = false;
}

$('rd-run').addEventListener('click', async () => {
  if (!ready || sweeping || importing) return;
  const sequence = selected().sequence;
  // The sweep keeps the name its sequence had: an import may rename the slot later.
  const name = sequenceName(sequence);
  sweeping = true;
  $('rd-progress').hidden = false;
  $('rd-progress').value = 0;
  // The sweep has no cancel: its progress bar, beside the button, holds the focus meanwhile.
  const releaseFocus = holdFocus($('rd-run'), $('rd-progress'));
  showSweepButton();
  holdImports(`Import and “Carried sequences again” wait until the sweep of ${name} has ended.`);
  announce(`Sweeping steps ${RD_STEPS[0]}–${RD_STEPS.at(-1)} on ${name}…`);
  let runs;
  try {
    runs = await sweepSteps(views[0].element, sequence, {
      progress: (done, total) => {
        $('rd-progress').value = done / total;
      },
      partial: (first) => {
        sweep = { sequence, name, runs: first };
        showRd();
      },
    });
  } finally {
    // A sweep that throws must not hold the imports for good, nor the focus on a hidden bar.
    sweeping = false;
    showSweepButton();
    releaseFocus();
    $('rd-progress').hidden = true;
    holdImports(null);
  }
  sweep = { sequence, name, runs };
  showRd();
  announce(`Done: the sweep of ${name}, ${runs.length} runs.`);
});
stepBox.addEventListener('input', () => sweep && showRd());
$('rd-save').addEventListener('click', () => savePng($('rd-chart'), `tarnel-seq${sweep.sequence}-rd.png`));
$('rd-csv').addEventListener('click', () => {
  saveText(toCsv(sweep.runs, ['step', 'loop', 'estimate', 'totalBits', 'meanPsnr']), `tarnel-seq${sweep.sequence}-sweep.csv`, 'text/csv');
});

// ---- Your own video -------------------------------------------------------------------------

const CARRIED_OPTIONS = Object.freeze(
  Object.fromEntries([...$('sequence').options].map((o) => [o.value, o.textContent])),
);

function nameSlot(slot, name) {
  names[slot] = name;
  $('sequence').querySelector(`option[value="${slot}"]`).textContent =
    name === SEQUENCES[slot] ? CARRIED_OPTIONS[slot] : `${slot}: ${name} (your video)`;
  showReading();
}

// The lab now codes other frames in `slot` than a view coded from it before: such a view's
// blocks, heat map and vectors are no longer the lab's to read.
function slotRefilled(slot) {
  for (const view of views) {
    if (view.content?.sequence !== slot) continue;
    view.content = { ...view.content, refilled: true };
    inspector.frameShown(view);
  }
}

// `holdImports(reason)` keeps the sequences as they are while a sweep runs.
const holdImports = wireImportPanel({
  elements: views.map((v) => v.element),
  log,
  announce,
  busy: (name) => {
    importing = name;
    showSweepButton();
  },
  imported: (slot, name) => {
    inspector.forgetFields();
    slotRefilled(slot);
    nameSlot(slot, name);
    $('sequence').value = String(slot);
    showSelectors();
  },
  restored: () => {
    inspector.forgetFields();
    for (const slot of [2, 3]) {
      if (names[slot] !== SEQUENCES[slot]) slotRefilled(slot);
      nameSlot(slot, SEQUENCES[slot]);
    }
  },
});

// The page's main part is laid out once both controls are ready or could not be built.
Promise.allSettled(views.map((v) => v.element.ready)).then(revealPage);

Promise.all(views.map((v) => v.element.ready)).then(
  () => {
    ready = true;
    showReading();
    announce('Ready. Choose a sequence and a mode, then run.');
  },
  () => announce(LOAD_FAILED_TEXT),
);

showSelectors();
