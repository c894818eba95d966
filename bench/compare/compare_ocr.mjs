// Reads the photos of a labels file (columns path, expected, mode, source) with readout, Tesseract 5 and
// PP-OCRv4 in one run, each on one thread, and prints accuracy beside time per image.
//
//   [READOUT_CLI=build/cli/readout] node compare_ocr.mjs LABELS.tsv MEASURE_PROGRAM [readout model args...]
//
// readout's figures come from the measuring program (ocrPredict alone, median of repeated runs) and, when
// READOUT_CLI names the command-line host, from it for the harder and learned engines (the time inside the
// library per image, decoding included, as its tsv gives it); Tesseract is
// timed per image as a fresh `tesseract` process and, amortised, over one process reading the whole list;
// PP-OCR (@gutenye/ocr-node, ONNX runtime) is timed per image inside one Node process after a warm-up image.
import { spawnSync } from 'node:child_process'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'

const [labelsPath, measureProgram, ...modelArgs] = process.argv.slice(2)
if (!labelsPath || !measureProgram) {
  console.error('usage: node compare_ocr.mjs LABELS.tsv MEASURE_PROGRAM [--model PROTOTXT CAFFEMODEL]')
  process.exit(2)
}
const root = path.dirname(path.resolve(labelsPath))
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ocr-compare-'))
const oneThread = { ...process.env, OMP_THREAD_LIMIT: '1', OMP_NUM_THREADS: '1', OPENCV_FOR_THREADS_NUM: '1' }
const whitelist = '0123456789.'

const photos = fs
  .readFileSync(labelsPath, 'utf8')
  .split('\n')
  .slice(1)
  .filter((line) => line.trim() !== '')
  .map((line) => {
    const [file, expected, mode, source] = line.split('\t')
    return { file, expected, mode, source }
  })

const withoutPoints = (text) => text.replaceAll('.', '')
const isCorrect = (photo, answer) =>
  photo.mode === 'digits' ? withoutPoints(answer) === withoutPoints(photo.expected) : answer === photo.expected
const onlyNumber = (text) => text.replace(/[^0-9.]/g, '')
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b)
  const n = sorted.length
  return n === 0 ? NaN : n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2
}

function runReadout() {
  const tsv = path.join(work, 'readout.tsv')
  const run = spawnSync(measureProgram, [...modelArgs, '--repeat', '3', '--tsv', tsv, labelsPath], {
    encoding: 'utf8',
    env: oneThread,
  })
  if (run.status !== 0) throw new Error(`measuring program failed: ${run.stderr}`)
  const network = run.stdout.split('\n')[0]
  const rows = fs.readFileSync(tsv, 'utf8').split('\n').slice(1).filter(Boolean)
  const byPath = new Map(rows.map((r) => r.split('\t')).map((f) => [f[0], { answer: f[4], ms: Number(f[9]) }]))
  return { network, results: photos.map((p) => byPath.get(p.file)) }
}

// One engine of the command-line host over every photo, in one process: its tsv rows come in input order.
function runReadoutEngine(engine) {
  const run = spawnSync(process.env.READOUT_CLI, ['--engine', engine, '--format', 'tsv',
    ...photos.map((p) => path.join(root, p.file))], { encoding: 'utf8', env: oneThread, maxBuffer: 1 << 26 })
  if (run.status === null || run.status === 2 || run.status === 4) throw new Error(`readout --engine ${engine} failed: ${run.stderr}`)
  const rows = run.stdout.split('\n').slice(1).filter(Boolean).map((r) => r.split('\t'))
  return photos.map((_, i) => ({ answer: rows[i]?.[1] ?? '', ms: Number(rows[i]?.[3] ?? NaN) }))
}

function tesseractArgs(input) {
  return [input, 'stdout', '--psm', '7', '-l', 'eng', '-c', `tessedit_char_whitelist=${whitelist}`]
}

function runTesseract() {
  const results = photos.map((p) => {
    const start = performance.now()
    const run = spawnSync('tesseract', tesseractArgs(path.join(root, p.file)), { encoding: 'utf8', env: oneThread })
    const ms = performance.now() - start
    return { answer: onlyNumber(run.stdout ?? ''), ms }
  })
  // One process over the whole list: the per-image cost without start-up and model loading.
  const list = path.join(work, 'tesseract-list.txt')
  fs.writeFileSync(list, photos.map((p) => path.join(root, p.file)).join('\n') + '\n')
  const start = performance.now()
  const batch = spawnSync('tesseract', tesseractArgs(list), { encoding: 'utf8', env: oneThread, maxBuffer: 1 << 26 })
  const batchMs = (performance.now() - start) / photos.length
  const batchNote =
    batch.status === 0
      ? `${batchMs.toFixed(1)} ms per image over one process for the list`
      : `one process over the list stopped early (${batch.signal ?? `exit ${batch.status}`}), so no amortised figure`
  return { results, batchNote }
}

async function runPaddle() {
  let Ocr
  try {
    Ocr = (await import('@gutenye/ocr-node')).default
  } catch (error) {
    return { error: `@gutenye/ocr-node did not load: ${error.message}` }
  }
  const ocr = await Ocr.create({ onnxOptions: { intraOpNumThreads: 1, interOpNumThreads: 1 } })
  await ocr.detect(path.join(root, photos[0].file)) // warm-up, not counted
  const results = []
  for (const p of photos) {
    const start = performance.now()
    let lines = []
    try {
      lines = await ocr.detect(path.join(root, p.file))
    } catch {
      lines = []
    }
    const ms = performance.now() - start
    // The longest number any detected line holds is the reading.
    const numbers = lines.map((line) => onlyNumber(line.text ?? ''))
    const answer = numbers.reduce((best, n) => (n.length > best.length ? n : best), '')
    results.push({ answer, ms })
  }
  return { results }
}

function summarise(name, results, note = '') {
  const sources = [...new Set(photos.map((p) => p.source))].sort()
  const row = (label, indices) => {
    const correct = indices.filter((i) => results[i] && isCorrect(photos[i], results[i].answer)).length
    const ms = indices.map((i) => results[i]?.ms ?? NaN).filter((v) => !Number.isNaN(v))
    return { label, correct, count: indices.length, median: median(ms) }
  }
  const all = photos.map((_, i) => i)
  return {
    name,
    note,
    overall: row('all', all),
    bySource: sources.map((s) => row(s, all.filter((i) => photos[i].source === s))),
  }
}

const readout = runReadout()
const engines = process.env.READOUT_CLI ? ['harder', 'learned'] : []
const engineResults = engines.map((engine) => runReadoutEngine(engine))
const tesseract = runTesseract()
const paddle = await runPaddle()

const summaries = [
  summarise('readout', readout.results, readout.network),
  ...engines.map((engine, k) => summarise(`readout --engine ${engine}`, engineResults[k],
    'the command-line host in one process, time inside the library per image')),
  summarise('Tesseract 5 (--psm 7, digit whitelist)', tesseract.results,
    `per image as a fresh process; ${tesseract.batchNote}`),
]
if (paddle.error) {
  console.log(`PP-OCRv4: ${paddle.error}`)
} else {
  summaries.push(summarise('PP-OCRv4 (@gutenye/ocr-node)', paddle.results, 'per image in one process, after a warm-up'))
}

const percent = (r) => `${((100 * r.correct) / r.count).toFixed(1)} % (${r.correct}/${r.count})`
console.log(`${photos.length} photos, every engine on one thread\n`)
console.log('| engine | read correctly | median ms per image | readout faster by |')
console.log('|---|---|---|---|')
const readoutMedian = summaries[0].overall.median
for (const s of summaries) {
  const factor = (s.overall.median / readoutMedian).toFixed(0)
  console.log(`| ${s.name} | ${percent(s.overall)} | ${s.overall.median.toFixed(2)} | ${s === summaries[0] ? '' : `${factor} x`} |`)
}
console.log('')
for (const s of summaries) console.log(`${s.name}: ${s.note}`)
console.log('\nper source (read correctly, median ms):\n')
console.log(`| source | ${summaries.map((s) => s.name.split(' (')[0]).join(' | ')} |`)
console.log(`|---|${summaries.map(() => '---').join('|')}|`)
summaries[0].bySource.forEach((row, k) => {
  const cells = summaries.map((s) => `${s.bySource[k].correct}/${s.bySource[k].count}, ${s.bySource[k].median.toFixed(2)}`)
  console.log(`| ${row.label} | ${cells.join(' | ')} |`)
})
fs.rmSync(work, { recursive: true, force: true })
