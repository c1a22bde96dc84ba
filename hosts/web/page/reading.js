// Words for what a command text selects: the control reads the text (readCommand), this
// module only says what that reading means, and why a text that selects nothing does so.
import { MODES, SEQUENCES, modeOf } from './modes.js';

const WORD_LIST = MODES.map((m) => m.word).join(', ');

// Display buffers and sequences that the control's values can name.
const BUFFERS = [0, 1];

function argumentForm(mode) {
  return mode.step ? 'seq[S],Q' : 'seq[S]';
}

// { selects, text }: `selects` is true when a paint after this text would run a mode into a
// display buffer; `text` says what it selects, or what stops it. `names` names sequences 1…3.
export function describeReading(reading, names = SEQUENCES) {
  if (reading.buffer === null) {
    return { selects: false, text: 'Selects nothing: the text must begin with buffout[B], B being the buffer (0 or 1).' };
  }
  const into = `buffer ${reading.buffer}`;
  if (reading.word === '') {
    return { selects: false, text: `Selects ${into} but no mode: a mode word must follow buffout[${reading.buffer}].` };
  }
  const mode = modeOf(reading.mode);
  if (!mode) {
    return {
      selects: false,
      text: `Selects ${into} but no mode: “${reading.word}” is not a mode word (${WORD_LIST}).`,
    };
  }
  const name = `mode ${mode.mode} (${mode.word})`;
  if (!reading.requestsMode) {
    let why;
    if (reading.sequence === null) {
      why = `${mode.word} takes the argument ${argumentForm(mode)}` +
        (reading.argument ? `, and “${reading.argument}” is not of that form.` : ', and there is none.');
    } else {
      why = `${mode.word} needs a step after the comma, as in seq[${reading.sequence}],8`;
      why += reading.ignored
        ? `: “${reading.ignored}” after the blank is a separate word that nothing reads.`
        : '.';
    }
    return { selects: false, text: `Requests no mode: ${why}` };
  }
  const sequence = names[reading.sequence];
  const parts = [`Selects ${name} on sequence ${reading.sequence}`];
  if (sequence) parts[0] += ` (${sequence})`;
  if (reading.step !== null) parts.push(`at step ${reading.step}`);
  parts.push(`into ${into}.`);
  let text = parts.join(' ');
  let selects = true;
  if (!sequence) {
    selects = false;
    text += ` But sequence ${reading.sequence} is not 1, 2 or 3: the mode has no frames to work on.`;
  }
  if (!BUFFERS.includes(reading.buffer)) {
    selects = false;
    text += ` But buffer ${reading.buffer} is neither 0 nor 1: no display buffer receives the result.`;
  }
  if (reading.ignored) text += ` “${reading.ignored}” after the argument is ignored.`;
  return { selects, text };
}
