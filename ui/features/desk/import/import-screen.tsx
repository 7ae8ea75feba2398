/** "Bring in requests from a spreadsheet": read, match, check, fix, run, summary. */
import { memo, useCallback, useMemo, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { Banner } from '../../../shared/ui/banner';
import { errorText, friendlyError } from '../../../shared/data/errors';
import { MAX_CALLS_PER_REQUEST } from '../../../shared/data/aliased-calls';
import { detectCampaignGroups } from '../../../domain/campaign-groups';
import { countOf, nounFor } from '../../../domain/plural';
import { loadCampaignCandidates } from '../../../shared/data/campaign-candidates';
import { importRequests, loadExistingKeys, loadTenantZone } from './import-backend';
import { rowsToSend, runImport, type ImportOutcome } from './import-run';
import {
  IMPORT_FIELDS,
  PRESETS,
  importColumns,
  missingImportFields,
  PREVIEW_ROWS_AT_FIRST,
  planImport,
  previewRows,
  statusLabel,
  tallyImport,
  tallyLine,
  templateCsv,
  type ImportField,
  type ImportMapping,
  type PlannedRow,
  type RowFixes,
} from './request-import';
import {
  columnLabel,
  firstSheetWithRows,
  readSpreadsheet,
  type WorkbookSheet,
} from '../../../shared/files/spreadsheet';
import { SpreadsheetFileField } from '../../../shared/ui/spreadsheet-file-field';
import { everyMs, throttledProgress } from './throttled-progress';
import '../desk-work.css';
import './import.css';

const PROGRESS_INTERVAL_MS = 150;
const TYPES = ['citizen', 'media', 'attorney', 'commercial', 'campaign', 'other'];
const CHANNELS = ['email', 'mail', 'phone', 'walk_in', 'portal'];

function downloadTemplate() {
  const url = URL.createObjectURL(new Blob([templateCsv()], { type: 'text/csv' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = 'tavrimo-import-template.csv';
  a.click();
  URL.revokeObjectURL(url);
}

export default function ImportScreen() {
  const [sheets, setSheets] = useState<WorkbookSheet[]>([]);
  const [chosen, setChosen] = useState(-1);
  const [preset, setPreset] = useState<string | null>(null);
  const [mapping, setMapping] = useState<ImportMapping | null>(null);
  const [fixes, setFixes] = useState<RowFixes>({});
  const [existing, setExisting] = useState<Set<string>>(new Set());
  // Until the held requests are read, a ready row may still turn out to be already imported.
  const [checkingExisting, setCheckingExisting] = useState(false);
  const [readError, setReadError] = useState<string | null>(null);
  const [runError, setRunError] = useState<string | null>(null);
  const [progress, setProgress] = useState<{ done: number; total: number } | null>(null);
  const [outcome, setOutcome] = useState<ImportOutcome | null>(null);
  const [showAll, setShowAll] = useState(false);
  const [campaigns, setCampaigns] = useState<{ groups: number; members: number } | null>(null);
  const navigate = useNavigate();

  const sheet = sheets[chosen]?.sheet ?? null;
  const plan = useMemo(
    () => (sheet && mapping ? planImport(sheet, mapping, fixes, existing) : []),
    [sheet, mapping, fixes, existing],
  );
  const tally = useMemo(() => tallyImport(plan), [plan]);
  const listed = useMemo(() => previewRows(plan, showAll), [plan, showAll]);
  const missing = mapping ? missingImportFields(mapping) : [];
  const running = progress !== null && outcome === null;

  const choose = (list: WorkbookSheet[], index: number, presetId: string | null) => {
    setChosen(index);
    setMapping(importColumns(list[index]?.sheet?.headers ?? [], presetId));
    setFixes({});
    setOutcome(null);
    setProgress(null);
    setShowAll(false);
    setCampaigns(null);
  };

  const readFile = async (file: File) => {
    setReadError(null);
    setSheets([]);
    setMapping(null);
    try {
      const list = await readSpreadsheet(file);
      const first = firstSheetWithRows(list);
      setSheets(list);
      choose(list, first, preset);
      // A failed read of the held requests only turns the already-imported check off.
      setCheckingExisting(true);
      loadTenantZone()
        .then(loadExistingKeys)
        .then(setExisting, () => setExisting(new Set()))
        .finally(() => setCheckingExisting(false));
    } catch (e) {
      setReadError(errorText(e) || String(e));
    }
  };

  const remap = (field: ImportField, value: number | null) => {
    if (!mapping) return;
    setMapping({ ...mapping, [field]: value });
    setFixes((all) => {
      const kept: RowFixes = {};
      for (const [i, f] of Object.entries(all)) {
        const copy = { ...f };
        delete copy[field];
        kept[Number(i)] = copy;
      }
      return kept;
    });
  };

  const fix = useCallback(
    (p: PlannedRow, field: ImportField, value: string) =>
      setFixes((all) => ({ ...all, [p.index]: { ...all[p.index], [field]: value } })),
    [],
  );

  const run = async () => {
    setRunError(null);
    setProgress({ done: 0, total: rowsToSend(plan).length });
    // Rows go out every few milliseconds; the progress line is redrawn a few times a second.
    const drawn = throttledProgress(setProgress, everyMs(PROGRESS_INTERVAL_MS));
    try {
      const zone = await loadTenantZone();
      const result = await runImport(
        plan,
        (values) => importRequests(values, zone),
        (done, total) => drawn.push({ done, total }),
        MAX_CALLS_PER_REQUEST,
      );
      drawn.flush();
      setOutcome(result);
      // A suggestion only: a failed look leaves the summary as it is.
      loadCampaignCandidates()
        .then((all) => {
          const groups = detectCampaignGroups(all);
          const members = groups.reduce((n, g) => n + g.members.length, 0);
          setCampaigns({ groups: groups.length, members });
        })
        .catch(() => setCampaigns(null));
    } catch (e) {
      drawn.cancel();
      setProgress(null);
      setRunError(friendlyError(e));
    }
  };

  const canRun =
    sheet !== null &&
    missing.length === 0 &&
    tally.ready > 0 &&
    progress === null &&
    !checkingExisting;

  return (
    <div className="import-page">
      <h1>Bring in requests from a spreadsheet</h1>
      <p>
        <button type="button" className="btn btn-quiet btn-sm" onClick={downloadTemplate}>
          Download example CSV
        </button>{' '}
        to see the expected format and fill it in.
      </p>
      <SpreadsheetFileField
        prompt="Drop a CSV or Excel workbook here, or choose a file"
        sheetDisabled={running}
        onFile={(file) => void readFile(file)}
        readError={readError}
        sheets={sheets}
        chosen={chosen}
        onChoose={(index) => choose(sheets, index, preset)}
        tabHint="choose the one with your requests so none of your data is left behind."
      />
      {sheet && mapping ? (
        <>
          <h2>Match your columns</h2>
          <label className="field">
            <span className="field-label">Start from a preset</span>
            <select
              value={preset ?? ''}
              disabled={running}
              onChange={(e) => {
                const id = e.target.value === '' ? null : e.target.value;
                setPreset(id);
                setMapping(importColumns(sheet.headers, id));
                setFixes({});
              }}
            >
              <option value="">Match columns automatically</option>
              {PRESETS.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.label}
                </option>
              ))}
            </select>
          </label>
          <div className="import-mapping">
            {IMPORT_FIELDS.map((f) => (
              <label className="field" key={f.id}>
                <span className="field-label">
                  {f.label}
                  {f.required ? ' *' : ''}
                </span>
                <select
                  value={mapping[f.id] ?? ''}
                  disabled={running}
                  onChange={(e) =>
                    remap(f.id, e.target.value === '' ? null : Number(e.target.value))
                  }
                >
                  <option value="">— not mapped —</option>
                  {sheet.headers.map((_, i) => (
                    <option key={i} value={i}>
                      {columnLabel(sheet.headers, i)}
                    </option>
                  ))}
                </select>
              </label>
            ))}
          </div>
          {missing.length > 0 ? (
            <p role="alert">Match these required fields to continue: {missing.join(', ')}</p>
          ) : null}
          <h2>Preview</h2>
          <p>{tallyLine(tally)}</p>
          {tally.timeAssumed > 0 ? (
            <Banner tone="warn" title="Some rows had no arrival time">
              {tally.timeAssumed} {tally.timeAssumed === 1 ? 'row' : 'rows'} had a date but no time,
              so we assumed 09:00 (start of the business day). The arrival time sets the legal
              deadline clock — the rows below are flagged so you can correct any that are wrong
              before importing.
            </Banner>
          ) : null}
          {listed.length < plan.length ? (
            <p id="import-preview-extent">
              Listing the first {PREVIEW_ROWS_AT_FIRST} rows and every later row that needs a look (
              {listed.length} of {plan.length}).{' '}
              <button
                type="button"
                className="btn btn-quiet btn-sm"
                onClick={() => setShowAll(true)}
              >
                Show all {plan.length} rows
              </button>
            </p>
          ) : null}
          <PreviewTable
            plan={listed}
            fixes={fixes}
            mapping={mapping}
            onFix={fix}
            disabled={running}
          />
          <p>
            Row numbers match your spreadsheet (the header is row 1). Fix a row here and it comes in
            without editing your file; rows already in Tavrimo or repeated in this file are skipped.
          </p>
          <button
            type="button"
            className="btn btn-primary"
            disabled={!canRun}
            onClick={() => void run()}
          >
            {running
              ? `Importing… (${progress.done}/${progress.total})`
              : `Import ${tally.ready} ${tally.ready === 1 ? 'request' : 'requests'}`}
          </button>
          {checkingExisting ? (
            <p role="status">Checking which rows are already in Tavrimo…</p>
          ) : null}
          {running ? (
            <p role="status">
              <progress value={progress.done} max={progress.total} /> {progress.done} of{' '}
              {progress.total} processed
            </p>
          ) : null}
        </>
      ) : null}
      {runError ? (
        <Banner tone="over" title="The import ran into a problem">
          {runError}
        </Banner>
      ) : null}
      {outcome ? (
        <Banner tone="ok" title="Import complete">
          {outcome.imported} imported, {outcome.failed.length} failed. Imported rows keep your
          existing request number, and their deadlines are now running.
        </Banner>
      ) : null}
      {campaigns && campaigns.groups > 0 ? (
        <Banner
          tone="info"
          title="These may be campaigns"
          actions={
            <button
              type="button"
              className="btn btn-primary btn-sm"
              onClick={() => navigate('/campaigns')}
            >
              Review campaigns
            </button>
          }
        >
          We found {countOf(campaigns.groups, 'group', 'groups')} of near-identical requests (
          {campaigns.members} {nounFor(campaigns.members, 'request', 'requests')}). Each one keeps
          its own deadline — this is just a suggestion to review.
        </Banner>
      ) : null}
      {outcome && outcome.failed.length > 0 ? (
        <table>
          <caption>Rows that failed</caption>
          <thead>
            <tr>
              <th scope="col">Row</th>
              <th scope="col">Existing #</th>
              <th scope="col">Error</th>
            </tr>
          </thead>
          <tbody>
            {outcome.failed.map((f) => (
              <tr key={f.row}>
                <td>{f.row}</td>
                <td>{f.displayId ?? '(new)'}</td>
                <td>{f.error}</td>
              </tr>
            ))}
          </tbody>
        </table>
      ) : null}
    </div>
  );
}

const NO_FIXES: Partial<Record<ImportField, string>> = {};

/**
 * The listed rows, each with its fix panel when it needs one. Memoised: the run's progress re-renders the screen once
 * per row sent, and redrawing thousands of rows each time would cost more than sending them.
 */
const PreviewTable = memo(function PreviewTable({
  plan,
  fixes,
  mapping,
  onFix,
  disabled,
}: {
  plan: readonly PlannedRow[];
  fixes: RowFixes;
  mapping: ImportMapping;
  onFix: (p: PlannedRow, field: ImportField, value: string) => void;
  disabled: boolean;
}) {
  return (
    <div className="table-scroll">
      <table className="table import-preview">
        <thead>
          <tr>
            {['Row', 'Existing #', 'Requester', 'Arrived', 'Status'].map((h) => (
              <th scope="col" key={h}>
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {plan.map((p) => (
            <PreviewRow
              key={p.index}
              p={p}
              typed={fixes[p.index] ?? NO_FIXES}
              mapping={mapping}
              onFix={onFix}
              disabled={disabled}
            />
          ))}
        </tbody>
      </table>
    </div>
  );
});

function PreviewRow({
  p,
  typed,
  mapping,
  onFix,
  disabled,
}: {
  p: PlannedRow;
  typed: Partial<Record<ImportField, string>>;
  mapping: ImportMapping;
  onFix: (p: PlannedRow, field: ImportField, value: string) => void;
  disabled: boolean;
}) {
  const problem = p.status.kind === 'invalid';
  const showFix = problem || p.fixed;
  const assumed = p.value?.arrivalTimeDefaulted === true;
  return (
    <>
      <tr className={problem ? 'row-problem' : undefined}>
        <td>{p.row}</td>
        <td>{p.cells.displayId || '(new)'}</td>
        <td>{p.cells.requesterName}</td>
        <td>
          {p.value ? `${p.value.arrivalDate} ${p.value.arrivalTime}` : p.cells.arrivalDate}
          {assumed ? <span title="Time not provided — defaulted to 09:00"> (assumed)</span> : null}
        </td>
        <td>{statusLabel(p)}</td>
      </tr>
      {showFix ? (
        <tr>
          <td colSpan={5}>
            <fieldset>
              <legend>Fix row {p.row}</legend>
              <p>Fix the values below to bring this row in — no need to edit your spreadsheet.</p>
              <div className="import-mapping">
                {IMPORT_FIELDS.filter((f) => mapping[f.id] !== null).map((f) => {
                  const edited = p.cells[f.id] !== p.original[f.id];
                  const value = typed[f.id] ?? p.original[f.id];
                  const options =
                    f.id === 'requesterType' ? TYPES : f.id === 'channel' ? CHANNELS : null;
                  return (
                    <label className="field" key={f.id}>
                      <span className="field-label">
                        {f.label}
                        {edited ? ' (edited)' : ''}
                      </span>
                      {options ? (
                        <select
                          value={value}
                          disabled={disabled}
                          onChange={(e) => onFix(p, f.id, e.target.value)}
                        >
                          {options.includes(value) ? null : <option value={value}>{value}</option>}
                          {options.map((o) => (
                            <option key={o} value={o}>
                              {o}
                            </option>
                          ))}
                        </select>
                      ) : (
                        <input
                          value={value}
                          disabled={disabled}
                          onChange={(e) => onFix(p, f.id, e.target.value)}
                        />
                      )}
                    </label>
                  );
                })}
              </div>
            </fieldset>
          </td>
        </tr>
      ) : null}
    </>
  );
}
