// A page's script as an embedder writes it against the element's published types, under
// `strict`. Lines marked @ts-expect-error are calls the element refuses: the types must refuse
// them too.
import type {
  TarnelCommandReading, TarnelControl, TarnelFrameDetail, TarnelImportProgress, TarnelLabRun,
  TarnelState, TarnelToneDetail,
} from 'tarnel-control';

export async function embed(): Promise<void> {
  const c: TarnelControl = document.createElement('tarnel-control');
  document.body.append(c);
  await c.ready;

  c.addEventListener('play', (e: Event) => console.log(e.type));
  c.addEventListener('timeupdate', (e) => {
    const detail: TarnelFrameDetail = e.detail;
    console.log(detail.buffer, detail.frame);
  });
  c.addEventListener('ended', () => console.log(c.frameLabels.join('\n')), { once: true });
  c.addEventListener('load', (e: Event) => console.log(e.type));
  c.addEventListener('error', (e) => console.log(e.detail));
  c.addEventListener('tone', (e) => {
    const tone: TarnelToneDetail = e.detail;
    console.log(tone.frequency, tone.duration);
  });
  c.addEventListener('progress', (e) => {
    const progress: TarnelImportProgress = e.detail;
    console.log(progress.phase, progress.done, progress.total);
  });

  c.kovCommand('buffout[1] stream seq[2],8');
  c.dalPlay(1, 0);
  c.dalSetSeq(2, 0);
  c.dalCommand('buff[0] go test now');
  c.kovin(2, 5);
  const about: Promise<void> | undefined = c.invoke(-552);
  c.invoke(-560, 1, 0);
  await c.AboutBox();
  await c.showProperties();
  await about;

  const labels: readonly string[] = c.frameLabels;
  const [position0, position1]: readonly [number, number] = c.playPositions;
  const playing: boolean = c.playing;
  const reading: TarnelCommandReading = c.readCommand('buffout[0] quant seq[3],8');
  const state: TarnelState = c.saveState();
  c.loadState(state);
  const run: TarnelLabRun = c.labFrames({ sequence: 'claire', step: 8 });
  const sweep = c.labSweep({ sequence: 2, steps: [4, 8], loops: ['open', 'closed'] });
  const block = c.labBlock({ sequence: 3, frame: 3, block: [2, 2] });
  const map = c.labHeatmap({ sequence: 1, frame: 1, of: 'sad' });
  const imported = await c.importVideo('clip.y4m', { slot: 2, search: 'diamond' });
  c.restore();
  console.log(labels, position0, position1, playing, reading.mode, run.totals.meanPsnr,
    sweep.runs.length, block?.levels[0], map?.values[0], imported.gainPercent);

  // @ts-expect-error a number argument is a number
  c.dalPlay('1', 0);
  // @ts-expect-error a text argument is a string
  c.kovCommand(5);
  // @ts-expect-error the labels are read-only
  c.frameLabels.push('x');
  // @ts-expect-error ready is read-only
  c.ready = Promise.resolve();
  // @ts-expect-error the slot is 2 or 3
  await c.importVideo('clip.y4m', { slot: 1 });
}
