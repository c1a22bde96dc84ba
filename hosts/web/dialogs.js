// The control's two dialogs, built in its shadow root: the About box and the property frame
// with its one "General" page, which shows what the control persists. Texts come from the module's table and are set as
// text, never parsed as markup.
function element(tag, attributes = {}, text = '') {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text) node.textContent = text;
  return node;
}

// Shows `dialog` modally in `root`, then removes it; resolves when it is closed. A control that
// is not rendered (inside display: none) could show it only unseen while it holds the whole
// page inert: there it is not shown, the console says so, and the promise resolves at once.
function showModal(root, dialog, name) {
  if (!root.host.checkVisibility()) {
    console.warn(`tarnel-control: the ${name} was not shown: the control is not rendered`);
    return Promise.resolve();
  }
  root.append(dialog);
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => resolve(), { once: true });
    dialog.showModal();
  }).then(() => dialog.remove());
}

// Closes the dialogs open in `root`, as their OK would: each one's promise resolves and the
// dialog is removed. An element that leaves the page takes its dialogs out of view with it.
export function closeDialogs(root) {
  for (const dialog of root.querySelectorAll('dialog[open]')) dialog.close();
}

// A small drawing of a film frame, standing for the control's icon.
function icon() {
  const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
  svg.setAttribute('viewBox', '0 0 32 32');
  svg.setAttribute('width', '32');
  svg.setAttribute('height', '32');
  svg.setAttribute('part', 'about-icon');
  for (const [x, y, w, h, fill] of [
    [2, 6, 28, 20, 'rgb(0, 41, 153)'],
    [7, 10, 18, 12, 'rgb(217, 205, 189)'],
    [11, 13, 8, 6, 'rgb(251, 238, 206)'],
  ]) {
    const rect = document.createElementNS('http://www.w3.org/2000/svg', 'rect');
    for (const [name, value] of Object.entries({ x, y, width: w, height: h, fill })) {
      rect.setAttribute(name, String(value));
    }
    svg.append(rect);
  }
  return svg;
}

export function showAboutBox(root, text) {
  const dialog = element('dialog', { part: 'about', 'aria-labelledby': 'about-title' });
  const title = element('h2', { id: 'about-title', class: 'caption' }, text.title);
  const body = element('div', { class: 'about-body' });
  const lines = element('div');
  lines.append(element('p', { class: 'about-line' }, text.line));
  lines.append(element('p', { class: 'about-notice' }, text.notice));
  body.append(icon(), lines);
  const form = element('form', { method: 'dialog', class: 'buttons' });
  form.append(element('button', { value: 'ok', autofocus: '' }, text.button));
  dialog.append(title, body, form);
  return showModal(root, dialog, 'About box');
}

// The framework's property frame: a caption, one tab per page, OK / Cancel / Apply. The only
// page shows the two values the control persists, read-only: it has no properties to edit.
// `state` is { version, extent } (extent in 0.01 mm), or null before the control exists.
export function showPropertyFrame(root, typeName, pageCaption, state, pixels) {
  const dialog = element('dialog', { part: 'properties', 'aria-labelledby': 'properties-title' });
  const title = element('h2', { id: 'properties-title', class: 'caption' }, `${typeName} Properties`);
  const tabs = element('div', { role: 'tablist' });
  tabs.append(element('span', { role: 'tab', 'aria-selected': 'true', class: 'tab' }, pageCaption));
  const page = element('div', { role: 'tabpanel', class: 'page', 'aria-label': pageCaption });
  if (state) {
    const major = state.version >>> 16;
    const minor = state.version & 0xffff;
    const hex = `0x${state.version.toString(16).padStart(8, '0')}`;
    const { width, height } = state.extent;
    const list = element('dl');
    for (const [term, value] of [
      ['Version', `${major}.${minor} (${hex})`],
      ['Extent', `${width} × ${height} (0.01 mm), ${pixels.width} × ${pixels.height} pixels`],
    ]) {
      list.append(element('dt', {}, term), element('dd', {}, value));
    }
    page.append(list, element('p', {}, 'The control has no properties; it keeps only these values.'));
  }
  const form = element('form', { method: 'dialog', class: 'buttons' });
  form.append(element('button', { value: 'ok', autofocus: '' }, 'OK'));
  form.append(element('button', { value: 'cancel' }, 'Cancel'));
  form.append(element('button', { value: 'apply', disabled: '' }, 'Apply'));
  dialog.append(title, tabs, page, form);
  return showModal(root, dialog, 'property page');
}
