/**
 * Choosing a spreadsheet to bring in: the drop zone with its file picker, the reading error, and
 * the worksheet to use when a workbook has more than one. Shared by the request import and the
 * records inventory import.
 */
import type { ReactNode } from 'react';
import { Banner } from './banner';
import { sheetChoiceLabel, type WorkbookSheet } from '../files/spreadsheet';
import './spreadsheet-file-field.css';

const SPREADSHEET_TYPES =
  '.csv,text/csv,.xlsx,application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

export function SpreadsheetFileField({
  prompt,
  fileDisabled = false,
  sheetDisabled = false,
  onFile,
  readError,
  summary,
  sheets,
  chosen,
  onChoose,
  tabHint,
}: {
  /** The drop zone's words, e.g. "Drop a CSV or Excel workbook here, or choose a file". */
  prompt: string;
  fileDisabled?: boolean;
  sheetDisabled?: boolean;
  onFile: (file: File) => void;
  readError: string | null;
  /** Shown under the reading error, e.g. the file's name and row count. */
  summary?: ReactNode;
  sheets: readonly WorkbookSheet[];
  chosen: number;
  onChoose: (index: number) => void;
  /** Finishes "Only the tab you pick below is imported — …". */
  tabHint: string;
}) {
  return (
    <>
      <div
        className="spreadsheet-drop"
        onDragOver={(e) => e.preventDefault()}
        onDrop={(e) => {
          e.preventDefault();
          const file = e.dataTransfer.files[0];
          if (file && !fileDisabled) onFile(file);
        }}
      >
        <label>
          {prompt}{' '}
          <input
            type="file"
            accept={SPREADSHEET_TYPES}
            disabled={fileDisabled}
            onChange={(e) => {
              const file = e.target.files?.[0];
              if (file) onFile(file);
              e.target.value = '';
            }}
          />
        </label>
      </div>
      {readError ? (
        <Banner tone="over" title="We couldn't read that file">
          {readError}
        </Banner>
      ) : null}
      {summary}
      {sheets.length > 1 ? (
        <>
          <Banner tone="warn" title="This file has more than one tab">
            We found {sheets.length} worksheets. Only the tab you pick below is imported — {tabHint}
          </Banner>
          <label className="field">
            <span className="field-label">Which worksheet do you want to import?</span>
            <select
              value={chosen}
              disabled={sheetDisabled}
              onChange={(e) => onChoose(Number(e.target.value))}
            >
              {sheets.map((s, i) => (
                <option key={i} value={i} disabled={!s.sheet || s.sheet.rows.length === 0}>
                  {sheetChoiceLabel(s)}
                </option>
              ))}
            </select>
          </label>
        </>
      ) : null}
    </>
  );
}
