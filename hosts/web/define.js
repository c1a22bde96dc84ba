// Registers <tarnel-control> once, however many times this module is imported.
import { TarnelControl } from './tarnel-control.js';

if (!customElements.get('tarnel-control')) customElements.define('tarnel-control', TarnelControl);

export { TarnelControl };
