/** Bringing a records inventory in from a CSV or .xlsx spreadsheet. */
import { useMemo, useState } from 'react';
import { Banner } from '../../shared/ui/banner';
import {
  columnLabel,
  firstSheetWithRows,
  readSpreadsheet,
  type WorkbookSheet,
} from '../../shared/files/spreadsheet';
import { SpreadsheetFileField } from '../../shared/ui/spreadsheet-file-field';
import { createInventoryEntry, ownTenantId, type DepartmentRow } from './admin-backend';
import {
  INVENTORY_FIELDS,
  checkInventoryRows,
  destinationSummary,
  guessInventoryColumns,
  missingInventoryFields,
  type InventoryField,
  type InventoryMapping,
} from './domain/inventory-import';

interface Outcome {
  added: number;
  failed: { row: number; error: string }[];
}

export function InventoryImportPanel({
  departments,
  busy,
  onImported,
}: {
  departments: DepartmentRow[];
  busy: boolean;
  onImported: () => void;
}) {
  const [fileName, setFileName] = useState<string | null>(null);
  const [sheets, setSheets] = useState<WorkbookSheet[]>([]);
  const [chosen, setChosen] = useState(-1);
  const [mapping, setMapping] = useState<InventoryMapping | null>(null);
  const [readError, setReadError] = useState<string | null>(null);
  const [runError, setRunError] = useState<string | null>(null);
  const [running, setRunning] = useState(false);
  const [outcome, setOutcome] = useState<Outcome | null>(null);
  const [importedSheets, setImportedSheets] = useState<number[]>([]);

  const sheet = sheets[chosen]?.sheet ?? null;
  const results = useMemo(
    () => (sheet && mapping ? checkInventoryRows(sheet, mapping, departments) : []),
    [sheet, mapping, departments],
  );
  const ready = results.filter((r) => r.entry !== null);
  const invalid = results.length - ready.length;
  const missing = mapping ? missingInventoryFields(mapping) : [];

  const choose = (list: WorkbookSheet[], index: number) => {
    setChosen(index);
    setMapping(guessInventoryColumns(list[index]?.sheet?.headers ?? []));
    setOutcome(null);
  };

  const readFile = async (file: File) => {
    setReadError(null);
    setSheets([]);
    setChosen(-1);
    setMapping(null);
    setOutcome(null);
    setImportedSheets([]);
    try {
      const list = await readSpreadsheet(file);
      const first = firstSheetWithRows(list);
      setSheets(list);
      setFileName(file.name);
      choose(list, first);
    } catch (e) {
      setFileName(null);
      setReadError(e instanceof Error ? e.message : String(e));
    }
  };

  const run = async () => {
    setRunning(true);
    setRunError(null);
    try {
      const tenantId = await ownTenantId();
      const failed: Outcome['failed'] = [];
      let added = 0;
      for (const r of ready) {
        if (!r.entry) continue;
        try {
          await createInventoryEntry(tenantId, r.entry);
          added += 1;
        } catch (e) {
          failed.push({ row: r.row, error: e instanceof Error ? e.message : 'create failed' });
        }
      }
      setOutcome({ added, failed });
      setImportedSheets((s) => [...s, chosen]);
      onImported();
    } catch (e) {
      setRunError(e instanceof Error ? e.message : String(e));
    } finally {
      setRunning(false);
    }
  };

  const canRun =
    sheet !== null &&
    missing.length === 0 &&
    ready.length > 0 &&
    !busy &&
    !running &&
    !importedSheets.includes(chosen);

  return (
    <section aria-labelledby="inventory-import-title" className="admin-card">
      <h3 id="inventory-import-title">Import a records inventory from a spreadsheet</h3>
      <p>
        Bringing a long record schedule? Upload it once as a CSV or Excel (.xlsx) file instead of
        typing each series by hand. Every row lists which department holds the record, what it is,
        where it lives, how long it&apos;s kept, and any keywords — and lands under the right
        department in one pass.
      </p>
      {departments.length === 0 ? (
        <Banner tone="warn" title="Add a department first">
          A records inventory is organized by department, so add at least one department above
          before importing — each row in your spreadsheet has to name a department you&apos;ve
          already created.
        </Banner>
      ) : null}
      <h4>Step 1 · Choose your file</h4>
      <SpreadsheetFileField
        prompt="Drag a spreadsheet here, or choose a file"
        fileDisabled={departments.length === 0}
        onFile={(file) => void readFile(file)}
        readError={readError}
        summary={
          fileName && sheet ? (
            <p>
              {fileName} · {sheet.rows.length} data rows
            </p>
          ) : null
        }
        sheets={sheets}
        chosen={chosen}
        onChoose={(index) => choose(sheets, index)}
        tabHint="choose the one with your records inventory."
      />
      {sheet && mapping ? (
        <>
          <h4>Step 2 · Match your columns</h4>
          <p>
            We took a guess from your column headers — check it and fix anything that&apos;s off.{' '}
            <span aria-hidden="true">*</span> required field
          </p>
          {INVENTORY_FIELDS.map((f) => (
            <label className="field" key={f.id}>
              <span className="field-label">
                {f.label}
                {f.required ? ' *' : ''}
              </span>
              <select
                value={mapping[f.id] ?? ''}
                onChange={(e) =>
                  setMapping({
                    ...mapping,
                    [f.id]: e.target.value === '' ? null : Number(e.target.value),
                  } as Record<InventoryField, number | null>)
                }
              >
                <option value="">— not mapped —</option>
                {sheet.headers.map((_, i) => (
                  <option key={i} value={i}>
                    {columnLabel(sheet.headers, i)}
                  </option>
                ))}
              </select>
              {f.id === 'keywords' ? (
                <span className="field-hint">
                  Several keywords in one cell can be separated by commas, semicolons, or | bars.
                </span>
              ) : null}
            </label>
          ))}
          {missing.length > 0 ? (
            <p role="alert">Match these required fields to continue: {missing.join(', ')}</p>
          ) : null}
          <h4>Step 3 · Preview</h4>
          <p>
            {results.length} {results.length === 1 ? 'row' : 'rows'}: {ready.length} ready
            {invalid > 0 ? `, ${invalid} need fixing` : ''}
          </p>
          {ready.length > 0 ? <p>Will be added to: {destinationSummary(results)}</p> : null}
          <table>
            <thead>
              <tr>
                {[
                  'Row',
                  'Department',
                  'Record type',
                  'Where it lives',
                  'Kept',
                  'Keywords',
                  'Status',
                ].map((h) => (
                  <th scope="col" key={h}>
                    {h}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {results.map((r) => (
                <tr key={r.row} className={r.entry ? undefined : 'row-problem'}>
                  <td>{r.row}</td>
                  <td>{r.cells.department}</td>
                  <td>{r.cells.name}</td>
                  <td>{r.cells.system}</td>
                  <td>{r.cells.retention}</td>
                  <td>{r.entry ? r.entry.keywords.join(', ') : r.cells.keywords}</td>
                  <td>{r.entry ? 'ready' : r.errors.join('; ')}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <p>
            Row numbers match your spreadsheet (the header is row 1). Each row must name a
            department you&apos;ve already added and a record type. Rows with problems show the
            reason — fix them in your spreadsheet and re-upload, then the run only creates the rows
            marked ready.
          </p>
          <button type="button" disabled={!canRun} onClick={() => void run()}>
            {running
              ? 'Importing…'
              : `Import ${ready.length} ${ready.length === 1 ? 'record' : 'records'}`}
          </button>
        </>
      ) : null}
      {runError ? (
        <Banner tone="over" title="The import ran into a problem">
          {runError}
        </Banner>
      ) : null}
      {outcome ? (
        <Banner tone="ok" title="Import complete">
          {outcome.added} added, {outcome.failed.length} failed. Imported records now show under
          their departments above.
        </Banner>
      ) : null}
      {outcome && outcome.failed.length > 0 ? (
        <table>
          <caption>Rows that failed</caption>
          <thead>
            <tr>
              <th scope="col">Row</th>
              <th scope="col">Error</th>
            </tr>
          </thead>
          <tbody>
            {outcome.failed.map((f) => (
              <tr key={f.row}>
                <td>{f.row}</td>
                <td>{f.error}</td>
              </tr>
            ))}
          </tbody>
        </table>
      ) : null}
    </section>
  );
}
