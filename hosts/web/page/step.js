// The quantizer step box: the range the page offers, what is sent, and what the coder does
// with it. The control itself takes any 16-bit step.

// Above 64 nearly every coefficient of the prediction error quantizes to zero: the picture
// stops changing, so the page offers 1 ... 64 unless asked for more.
export const DEFAULT_STEPS = Object.freeze({ min: 1, max: 64 });
export const ANY_STEPS = Object.freeze({ min: -32768, max: 32767 });

// Numbers the control's grammar reads saturate to 32 bits; the text sent never needs more.
const INT32_LIMIT = 2 ** 31;

// The whole number the command text carries for the box's text, or null for no number.
export function stepToSend(text) {
  const value = Number(text);
  if (text.trim() === '' || !Number.isFinite(value)) return null;
  return Math.max(-INT32_LIMIT, Math.min(INT32_LIMIT - 1, Math.trunc(value)));
}

function low16(value) {
  return (value << 16) >> 16;
}

// { ok, text }: whether the page sends this box text with the offered range, and what it means.
export function describeStep(text, range) {
  const sent = stepToSend(text);
  if (sent === null) return { ok: false, sent, text: 'Type a whole number as the step.' };
  const notes = [];
  if (String(sent) !== text.trim()) {
    // 2.7 is cut to 2; 1e3 and 08 are whole numbers written another way.
    notes.push(Number.isInteger(Number(text))
      ? `${text.trim()} is sent as ${sent}.`
      : `${text.trim()} is not a whole number: the command carries ${sent}.`);
  }
  if (sent < range.min || sent > range.max) {
    const reach = range === DEFAULT_STEPS
      ? ' Tick “Any 16-bit step” to send it.'
      : ` The control would keep the low 16 bits of ${sent}, step ${low16(sent)}; type it into the command text to send it as it is.`;
    notes.push(`${sent} is outside ${range.min}…${range.max}, the steps offered.${reach}`);
    return { ok: false, sent, text: notes.join(' ') };
  }
  notes.push(meaning(sent));
  return { ok: true, sent, text: notes.join(' ') };
}

// What the inter quantizer does with step s: level = sign(c) · ⌊max(0, |c| − s) / 2s⌋, rebuilt
// as s · (2|L| + 1), one less for an even s.
function meaning(step) {
  if (step === 0) {
    return 'Step 0: the quantizer leaves every coefficient as it is, so nothing of the error is ' +
      'thrown away; the picture differs from the source only by the transform’s rounding.';
  }
  if (step < 0) {
    return `Step ${step}: no coder sends a negative step; the control runs its quantizer ` +
      'formulas with it as written and shows what comes out.';
  }
  const text = `Step ${step}: DCT coefficients smaller than ${3 * step} in magnitude become 0; ` +
    `the others are rebuilt in steps of ${2 * step}.`;
  if (step <= DEFAULT_STEPS.max) return text;
  return `${text} Above ${DEFAULT_STEPS.max} almost every coefficient of the prediction error ` +
    'becomes 0, so the picture hardly changes from one step to the next.';
}
