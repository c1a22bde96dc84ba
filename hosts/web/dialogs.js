// The control's two dialogs, built in its shadow root: the About box and the property frame
// with its one, empty "General" page. Texts come from the module's table and are set as
// text, never parsed as markup.
function element(tag, attributes = {}, text = '') {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text) node.textContent = text;
  return node;
}

// Shows `dialog` modally; resolves when it is closed.
function showModal(dialog) {
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => resolve(), { once: true });
    dialog.showModal();
  });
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
  root.append(dialog);
  return showModal(dialog).then(() => dialog.remove());
}

// The framework's property frame: a caption, one tab per page, OK / Cancel / Apply. The only
// page has no controls, since the control has no properties.
export function showPropertyFrame(root, typeName, pageCaption) {
  const dialog = element('dialog', { part: 'properties', 'aria-labelledby': 'properties-title' });
  const title = element('h2', { id: 'properties-title', class: 'caption' }, `${typeName} Properties`);
  const tabs = element('div', { role: 'tablist' });
  tabs.append(element('span', { role: 'tab', 'aria-selected': 'true', class: 'tab' }, pageCaption));
  const page = element('div', { role: 'tabpanel', class: 'page', 'aria-label': pageCaption });
  const form = element('form', { method: 'dialog', class: 'buttons' });
  form.append(element('button', { value: 'ok', autofocus: '' }, 'OK'));
  form.append(element('button', { value: 'cancel' }, 'Cancel'));
  form.append(element('button', { value: 'apply', disabled: '' }, 'Apply'));
  dialog.append(title, tabs, page, form);
  root.append(dialog);
  return showModal(dialog).then(() => dialog.remove());
}
