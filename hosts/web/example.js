// The smallest page around the control: mode 9 on claire at step 8 into buffer 1, played
// once; the labels it wrote are listed when the play ends.
const c = document.getElementById('c');
await c.ready;
c.addEventListener('ended', () => {
  document.getElementById('labels').textContent = c.frameLabels.join('\n');
}, { once: true });
c.kovCommand('buffout[1] stream seq[2],8');   // request mode 9 on claire, step 8
c.dalPlay(1, 0);                              // ... and play buffer 1 (paints)
