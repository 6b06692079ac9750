<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>RelatorioBandas</name>
    <message>
        <source>Impresso em</source>
        <translation>Printed on</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>Exports</name>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server&apos;s date/time is very different from the local computer&apos;s.</translation>
    </message>
</context>
<context>
    <name>GradeProducao</name>
    <message>
        <source>Registro</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Gross Weight</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Net Weight</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>PO</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Etiqueta</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Impressa</source>
        <translation>Printed</translation>
    </message>
    <message>
        <source>Sem confirmação</source>
        <translation>Not confirmed</translation>
    </message>
    <message>
        <source>Não impressa</source>
        <translation>Not printed</translation>
    </message>
</context>
<context>
    <name>RegistrosPendentes</name>
    <message>
        <source>Registro pendente mantido em memória (%1): %2</source>
        <translation>Pending record kept in memory (%1): %2</translation>
    </message>
    <message>
        <source>Registro pendente gravado; fica no arquivo (%1): %2</source>
        <translation>Pending record written; left in the file (%1): %2</translation>
    </message>
    <message>
        <source>Registro pendente só em memória (%1): %2</source>
        <translation>Pending record kept in memory only (%1): %2</translation>
    </message>
    <message numerus="yes">
        <source>%n registro(s) pendente(s) guardado(s) no disco da estação; gravado(s) ao iniciar de novo.</source>
        <translation>
            <numerusform>%n pending record kept on the station's disk; it is written at the next start.</numerusform>
            <numerusform>%n pending records kept on the station's disk; they are written at the next start.</numerusform>
        </translation>
    </message>
    <message>
        <source>Registro não gravado (fila de pendentes cheia): %1</source>
        <translation>Record not saved (pending queue full): %1</translation>
    </message>
    <message>
        <source>Registro pendente recusado pelo banco: %1 - %2</source>
        <translation>Pending record rejected by the database: %1 - %2</translation>
    </message>
    <message>
        <source>Registro não gravado (banco inacessível): %1</source>
        <translation>Record not saved (database unreachable): %1</translation>
    </message>
</context>
<context>
    <name>Rotinas</name>
    <message>
        <source>Dispositivo desconhecido.</source>
        <translation>Unknown device.</translation>
    </message>
    <message>
        <source>Entre em contato com o suporte técnico!</source>
        <translation>Contact technical support!</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>Could not open the communication port &quot;</translation>
    </message>
    <message>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation>Warning! Scale not found! Check that the Scale is switched on and connected to the Workstation!!</translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>The configured communication port &quot;%1&quot; does not exist or is unavailable.</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>zenta::EstacaoProducao</name>
    <message>
        <source>O reinício automático falhou; nova tentativa em %1 s: %2</source>
        <translation>Automatic restart failed; retrying in %1 s: %2</translation>
    </message>
    <message>
        <source>O reinício automático falhou - nova tentativa em instantes...</source>
        <translation>Automatic restart failed - retrying shortly...</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Waiting to start the process...</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Automated Production - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Automated Production - Scale/Serial Reader Connection</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Waiting for weighing...</translation>
    </message>
    <message>
        <source>Finalizando Processo</source>
        <translation>Finishing Process</translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>The configured communication port &quot;%1&quot; does not exist or is unavailable.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>Could not open the communication port &quot;</translation>
    </message>
    <message>
        <source>Conexão recusada de %1: não é a esteira da linha.</source>
        <translation type="vanished">Connection refused from %1: it is not the line&apos;s conveyor.</translation>
    </message>
    <message>
        <source>Mensagem da esteira com %1 bytes cortada em %2.</source>
        <translation type="vanished">Conveyor message of %1 bytes cut at %2.</translation>
    </message>
    <message>
        <source>Falha ao atualizar a grade: %1</source>
        <translation>Failed to update the grid: %1</translation>
    </message>
    <message>
        <source>Mensagem repetida sem resposta anterior: %1</source>
        <translation>Repeated message with no previous reply: %1</translation>
    </message>
</context>
<context>
    <name>zenta::EsteiraAplipack</name>
    <message>
        <source>Esteira %1 desconectada - nova tentativa a cada %2 s.</source>
        <translation>Conveyor %1 disconnected - retrying every %2 s.</translation>
    </message>
    <message>
        <source>Tempo de conexão esgotado.</source>
        <translation>Connection timed out.</translation>
    </message>
    <message numerus="yes">
        <source>%n mensagem(ns) da esteira descartada(s) ao parar.</source>
        <translation>
            <numerusform>%n conveyor message discarded on stop.</numerusform>
            <numerusform>%n conveyor messages discarded on stop.</numerusform>
        </translation>
    </message>
    <message>
        <source>Mensagem da esteira %1 cortada: %2 bytes descartados.</source>
        <translation>Message from conveyor %1 cut: %2 bytes discarded.</translation>
    </message>
    <message>
        <source>Conexão com a esteira %1 perdida; nova tentativa a cada %2 s.</source>
        <translation>Connection to conveyor %1 lost; retrying every %2 s.</translation>
    </message>
    <message>
        <source>Esteira %1 reconectada.</source>
        <translation>Conveyor %1 reconnected.</translation>
    </message>
    <message>
        <source>Mensagem da esteira só com brancos ignorada.</source>
        <translation>Conveyor message containing only blanks ignored.</translation>
    </message>
    <message>
        <source>Mensagem recusada: Fila de mensagens da esteira cheia (%1): %2</source>
        <translation>Message refused: Conveyor message queue full (%1): %2</translation>
    </message>
</context>
<context>
    <name>zenta::EsteiraTorfresma</name>
    <message numerus="yes">
        <source>%n mensagem(ns) da esteira descartada(s) ao parar.</source>
        <translation>
            <numerusform>%n conveyor message discarded on stop.</numerusform>
            <numerusform>%n conveyor messages discarded on stop.</numerusform>
        </translation>
    </message>
    <message>
        <source>Conexão recusada de %1: não é a esteira da linha.</source>
        <translation>Connection refused from %1: it is not the line&apos;s conveyor.</translation>
    </message>
    <message>
        <source>Conexão anterior da esteira %1 fechada: substituída por %2.</source>
        <translation>Previous conveyor connection %1 closed: replaced by %2.</translation>
    </message>
    <message>
        <source>Esteira conectada: %1.</source>
        <translation>Conveyor connected: %1.</translation>
    </message>
    <message>
        <source>Mensagem da esteira %1 cortada: %2 bytes descartados.</source>
        <translation>Message from conveyor %1 cut: %2 bytes discarded.</translation>
    </message>
    <message>
        <source>Esteira desconectada: %1.</source>
        <translation>Conveyor disconnected: %1.</translation>
    </message>
    <message>
        <source>Fila de mensagens da esteira cheia (%1)</source>
        <translation>Conveyor message queue full (%1)</translation>
    </message>
    <message>
        <source>Mensagem recusada: %1: %2</source>
        <translation>Message refused: %1: %2</translation>
    </message>
    <message>
        <source>Resposta não enviada, a conexão da mensagem já foi fechada: %1</source>
        <translation>Reply not sent, the message&apos;s connection was already closed: %1</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical information</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a Title&gt;</translation>
    </message>
</context>
<context>
    <name>zenta::TF_MensagemPadrao</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Pagination</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Page Width</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Whole Page</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Normal Size</translation>
    </message>
    <message>
        <source>&apos;%1&apos; não é um valor inteiro válido</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório na impressora %1.</source>
        <translation>Could not print the report on printer %1.</translation>
    </message>
</context>
<context>
    <name>zenta::TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Company:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting Posting Inconsistencies List</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Issued:</translation>
    </message>
    <message>
        <source>Pag.: %1</source>
        <translation>Page: %1</translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório na impressora %1.</source>
        <translation>Could not print the report on printer %1.</translation>
    </message>
</context>
<context>
    <name>zenta::TF_ProducaoAutomatizada</name>
    <message>
        <source>Linha de Produção</source>
        <translation>Production Line</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Production Date</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Refresh Information</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>PLC/ERP Error Table</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Legend:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>General errors</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Box already used</translation>
    </message>
    <message>
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message>
        <source>- Parar Automação Asuan</source>
        <translation>- Stop Asuan Automation</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Restart Process Automatically</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>.:: Advertência ::.</source>
        <translation>.:: Warning ::.</translation>
    </message>
    <message>
        <source>Reimprimir etiqueta da caixa (F6)</source>
        <translation>Reprint box label (F6)</translation>
    </message>
    <message>
        <source>Selecione na grade a caixa cuja etiqueta será reimpressa.</source>
        <translation>Select in the grid the box whose label is to be reprinted.</translation>
    </message>
    <message>
        <source>Painel do Turno (F9)</source>
        <translation>Shift Panel (F9)</translation>
    </message>
    <message>
        <source>Caixas sem etiqueta (F7)</source>
        <translation>Boxes without a label (F7)</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
    </message>
</context>
<context>
    <name>zenta::DispositivosLeitorBalanca</name>
    <message>
        <source>Leitor desconectado - nova tentativa...</source>
        <translation>Reader disconnected - retrying...</translation>
    </message>
    <message>
        <source>Balança desconectada - nova tentativa...</source>
        <translation>Scale disconnected - retrying...</translation>
    </message>
    <message>
        <source>Leitor reconectado.</source>
        <translation>Reader reconnected.</translation>
    </message>
    <message>
        <source>Balança reconectada.</source>
        <translation>Scale reconnected.</translation>
    </message>
    <message>
        <source>Código do leitor recusado: fila de códigos cheia (%1): %2</source>
        <translation>Reader code refused: code queue full (%1): %2</translation>
    </message>
    <message>
        <source>Balança sem estabilização parametrizada (caracter de estabilidade ou quantidade de leituras iguais): cada caixa leva o último peso lido na pesagem, estável ou não.</source>
        <translation>Scale without stability settings (stability character or number of equal readings): each box takes the last weight read during weighing, stable or not.</translation>
    </message>
</context>
<context>
    <name>zenta::TThreadLeitura</name>
    <message>
        <source>Balança %1:%2 indisponível ao iniciar; nova tentativa a cada %3 s.</source>
        <translation>Scale %1:%2 unavailable at start; retrying every %3 s.</translation>
    </message>
    <message>
        <source>Parametrização da balança/leitor inválida: %1</source>
        <translation>Invalid scale/reader settings: %1</translation>
    </message>
    <message>
        <source>Parametrização inválida: TIMEOUT_PESAGEM da linha deve ser maior que zero (milissegundos).</source>
        <translation>Invalid settings: the line's TIMEOUT_PESAGEM must be greater than zero (milliseconds).</translation>
    </message>
    <message numerus="yes">
        <source>%n código(s) do leitor anterior(es) ao início descartado(s).</source>
        <translation>
            <numerusform>%n reader code from before the start discarded.</numerusform>
            <numerusform>%n reader codes from before the start discarded.</numerusform>
        </translation>
    </message>
    <message>
        <source>Registros pendentes só em memória; arquivo indisponível: %1</source>
        <translation>Pending records kept in memory only; file unavailable: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n registro(s) pendente(s) de uma execução anterior regravado(s) ao iniciar.</source>
        <translation>
            <numerusform>%n pending record of an earlier run written at start.</numerusform>
            <numerusform>%n pending records of an earlier run written at start.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n registro(s) pendente(s) aguardam o banco de dados.</source>
        <translation>
            <numerusform>%n pending record waits for the database.</numerusform>
            <numerusform>%n pending records wait for the database.</numerusform>
        </translation>
    </message>
    <message>
        <source>A comunicação com o CLP (Asuan) não está disponível nesta estação.</source>
        <translation type="vanished">Communication with the PLC (Asuan) is not available at this station.</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP Available - Waiting for Aplipack Server Reply...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP Available - Waiting for Reply...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP Available - Waiting...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Running Process...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Processing Reply...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Reading Weight...</translation>
    </message>
    <message>
        <source>Erro na Rotina de Pesagem Genérica. Erro:</source>
        <translation>Error in the Generic Weighing Routine. Error:</translation>
    </message>
    <message>
        <source>PLC recusou o endereço %1 (exceção %2)</source>
        <translation>The PLC refused the address %1 (exception %2)</translation>
    </message>
    <message>
        <source>PLC inacessível - nova tentativa...</source>
        <translation>PLC unreachable - retrying...</translation>
    </message>
    <message>
        <source>A tag &quot;%1&quot; está numa área somente de leitura do CLP (IR ou DI), mas o posto escreve nela: use um registrador holding (HR) ou uma bobina (CO).</source>
        <translation>The tag &quot;%1&quot; is in a read-only area of the PLC (IR or DI), but the station writes to it: use a holding register (HR) or a coil (CO).</translation>
    </message>
    <message>
        <source>Banco de dados inacessível - nova tentativa em instantes...</source>
        <translation>Database unreachable - retrying shortly...</translation>
    </message>
    <message numerus="yes">
        <source>Banco de dados disponível novamente; %n registro(s) pendente(s) gravado(s).</source>
        <translation>
            <numerusform>Database available again; %n pending record saved.</numerusform>
            <numerusform>Database available again; %n pending records saved.</numerusform>
        </translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.</source>
        <translation>WARNING! No scales are configured. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.</source>
        <translation>WARNING! Terminal has no serial port configured. Please check.</translation>
    </message>
    <message>
        <source>Índice da lista de balanças fora dos limites (%1)</source>
        <translation>Scale list index out of range (%1)</translation>
    </message>
    <message>
        <source>A balança padrão da estação não corresponde a uma porta serial da lista de balanças.</source>
        <translation>The station&apos;s default scale does not match a serial port in the scale list.</translation>
    </message>
    <message>
        <source>Caixa registrada sem etiqueta impressa (lote entrada %1): reimprimir a etiqueta</source>
        <translation>Box registered without a printed label (stock entry %1): reprint the label</translation>
    </message>
    <message>
        <source>caixa %1 (pré-etiqueta %2)</source>
        <translation>box %1 (pre-label %2)</translation>
    </message>
    <message>
        <source>e mais %1</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>Caixas registradas sem etiqueta impressa nas últimas 24 horas (%1): %2</source>
        <translation>Boxes registered without a printed label in the last 24 hours (%1): %2</translation>
    </message>
    <message>
        <source>Não foi possível listar as caixas sem etiqueta impressa: </source>
        <translation>Could not list the boxes without a printed label: </translation>
    </message>
    <message>
        <source>O item do produto %1 na O.P %2 não tem layout de reprocesso (item_tabela_pcp.id_layout_exp_reprocesso)</source>
        <translation>The item of product %1 in production order %2 has no reprocess layout (item_tabela_pcp.id_layout_exp_reprocesso)</translation>
    </message>
    <message>
        <source>Caixa não registrada: a linha %1 não tem código de fábrica numérico (zenta_pcp.linha_producao.codigo_fabrica), que o número da caixa leva quando a empresa imprime o código (parametro_numero_etiqueta.imprime_empresa = 1)</source>
        <translation>Box not registered: line %1 has no numeric factory code (zenta_pcp.linha_producao.codigo_fabrica), which the box number carries when the company prints it (parametro_numero_etiqueta.imprime_empresa = 1)</translation>
    </message>
    <message>
        <source>Caixa não registrada: não foi possível numerar a caixa (zenta_pcp.parametro_numero_etiqueta da empresa, sequência zenta_pcp.sq_numero_caixa)</source>
        <translation>Box not registered: the box could not be numbered (the company's zenta_pcp.parametro_numero_etiqueta, sequence zenta_pcp.sq_numero_caixa)</translation>
    </message>
    <message>
        <source>Lote de separação %1: o destino %2 exige coleta de amostras sem coleta aleatória; toda caixa que não for amostra é recusada (ERROR_0018) e não é registrada. Revise a configuração de coleta do destino.</source>
        <translation>Separation lot %1: destination %2 requires sampling without random sampling; every box that is not a sample is refused (ERROR_0018) and not registered. Review the destination's sampling settings.</translation>
    </message>
    <message>
        <source>Etiqueta da caixa %1 enviada, sem confirmação da impressora</source>
        <translation>Label of box %1 sent, not confirmed by the printer</translation>
    </message>
    <message>
        <source>A resolução de impressora desta estação é %1 (não 1, 2 ou 3): as etiquetas ZPL não serão impressas.</source>
        <translation>This station&apos;s printer resolution is %1 (not 1, 2 or 3): ZPL labels will not be printed.</translation>
    </message>
    <message>
        <source>Caixas com etiqueta não confirmada pela impressora nas últimas 24 horas (%1), conferir: %2</source>
        <translation>Boxes whose label the printer did not confirm in the last 24 hours (%1), check: %2</translation>
    </message>
</context>
<context>
    <name>zenta::VisualizadorRelatorio</name>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
</context>
<context>
    <name>RelatorioErros</name>
    <message>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>PLC / ERP Error Table</translation>
    </message>
    <message>
        <source>Código DataMatrix</source>
        <translation>DataMatrix Code</translation>
    </message>
    <message>
        <source>Descrição do Erro</source>
        <translation>Error Description</translation>
    </message>
</context>
<context>
    <name>LeitorZPL</name>
    <message>
        <source>Mais de %1 formatos: %2 não lidos</source>
        <translation>More than %1 formats: %2 not read</translation>
    </message>
    <message>
        <source>Campo com mais de %1 caracteres: cortado</source>
        <translation>Field longer than %1 characters: cut</translation>
    </message>
    <message>
        <source>Etiqueta sem ^XZ no fim</source>
        <translation>Label without ^XZ at the end</translation>
    </message>
    <message>
        <source>^BX: só a qualidade 200 (ECC 200) é desenhada</source>
        <translation>^BX: only quality 200 (ECC 200) is drawn</translation>
    </message>
    <message>
        <source>^BQ: dados sem o prefixo de correção ("QA,")</source>
        <translation>^BQ: data without the error-correction prefix ("QA,")</translation>
    </message>
    <message>
        <source>^BE: só algarismos são codificados</source>
        <translation>^BE: only digits are encoded</translation>
    </message>
    <message>
        <source>Parâmetro "%1" não é um número; usado o padrão</source>
        <translation>Parameter "%1" is not a number; the default was used</translation>
    </message>
</context>
<context>
    <name>DesenhoEtiqueta</name>
    <message>
        <source>Só os primeiros %1 de %2 formatos foram desenhados</source>
        <translation>Only the first %1 of %2 formats were drawn</translation>
    </message>
    <message>
        <source>Código de barras "%1" não desenhado: %2</source>
        <translation>Barcode "%1" not drawn: %2</translation>
    </message>
    <message>
        <source>Etiqueta maior que %1 pontos: desenhada em parte</source>
        <translation>Label larger than %1 dots: partly drawn</translation>
    </message>
    <message>
        <source>Nenhum formato ^XA ... ^XZ na etiqueta</source>
        <translation>No ^XA ... ^XZ format in the label</translation>
    </message>
</context>
<context>
    <name>RefazEtiqueta</name>
    <message>
        <source>Caixa %1 não registrada</source>
        <translation>Box %1 is not registered</translation>
    </message>
    <message>
        <source>Caixa %1 sem layout de etiqueta</source>
        <translation>Box %1 has no label layout</translation>
    </message>
    <message>
        <source>Layout de texto: só a etiqueta enviada por esta estação é mostrada</source>
        <translation>Text layout: only the label this station sent is shown</translation>
    </message>
    <message>
        <source>Layout de etiqueta sem ZPL ou sem comando SQL para esta resolução</source>
        <translation>Label layout without ZPL or without an SQL command for this resolution</translation>
    </message>
    <message>
        <source>O comando SQL do layout não devolveu linha para a caixa %1</source>
        <translation>The layout's SQL command returned no row for box %1</translation>
    </message>
</context>
<context>
    <name>zenta::VisaoEtiqueta</name>
    <message>
        <source>Registro sem caixa: nenhuma etiqueta</source>
        <translation>Record without a box: no label</translation>
    </message>
    <message>
        <source>Nenhuma etiqueta enviada ainda</source>
        <translation>No label sent yet</translation>
    </message>
    <message>
        <source>Caixa %1 - layout de texto - %2</source>
        <translation>Box %1 - text layout - %2</translation>
    </message>
    <message>
        <source>Caixa %1 - %2 dpi - %3</source>
        <translation>Box %1 - %2 dpi - %3</translation>
    </message>
    <message>
        <source>Comandos não desenhados: %1</source>
        <translation>Commands not drawn: %1</translation>
    </message>
    <message>
        <source>Última</source>
        <translation>Latest</translation>
    </message>
    <message>
        <source>Mostrar a última etiqueta enviada</source>
        <translation>Show the latest label sent</translation>
    </message>
</context>
<context>
    <name>Impressora</name>
    <message>
        <source>Nenhuma impressora de etiquetas configurada nesta estação.</source>
        <translation>No label printer is set for this station.</translation>
    </message>
    <message>
        <source>O arquivo de impressão &quot;%1&quot; está vazio: nada foi enviado à impressora.</source>
        <translation>The print file &quot;%1&quot; is empty: nothing was sent to the printer.</translation>
    </message>
    <message>
        <source>Cabeça de impressão aberta</source>
        <translation>Print head open</translation>
    </message>
    <message>
        <source>Impressora sem papel</source>
        <translation>Printer out of paper</translation>
    </message>
    <message>
        <source>Impressora sem fita</source>
        <translation>Printer out of ribbon</translation>
    </message>
    <message>
        <source>Impressora em pausa</source>
        <translation>Printer paused</translation>
    </message>
    <message>
        <source>Memória da impressora cheia</source>
        <translation>Printer memory full</translation>
    </message>
    <message>
        <source>A impressora interrompeu a etiqueta no meio do envio (%1).</source>
        <translation>The printer broke off the label while it was being sent (%1).</translation>
    </message>
    <message>
        <source>A impressora não recebeu a etiqueta em %1 s (%2).</source>
        <translation>The printer did not take the label within %1 s (%2).</translation>
    </message>
    <message>
        <source>A porta %1 da impressora não está configurada nesta estação. Acrescente em %2, na seção [impressoras], a linha %1=&lt;dispositivo ou socket://endereço:9100&gt;.</source>
        <translation>Printer port %1 is not set up on this station. Add to %2, in section [impressoras], the line %1=&lt;device or socket://address:9100&gt;.</translation>
    </message>
    <message>
        <source>Nenhuma impressora padrão no CUPS para %1.</source>
        <translation>No default CUPS printer for %1.</translation>
    </message>
    <message>
        <source>A fila de impressão %1 não existe ou o CUPS não responde.</source>
        <translation>Print queue %1 does not exist or CUPS does not answer.</translation>
    </message>
    <message>
        <source>A fila de impressão %1 está parada.</source>
        <translation>Print queue %1 is stopped.</translation>
    </message>
    <message>
        <source>A fila de impressão %1 não está aceitando impressões.</source>
        <translation>Print queue %1 is not accepting jobs.</translation>
    </message>
    <message>
        <source>O serviço de impressão (CUPS) não responde.</source>
        <translation>The print service (CUPS) does not answer.</translation>
    </message>
    <message>
        <source>A fila de impressão %1 não imprimiu a etiqueta.</source>
        <translation>Print queue %1 did not print the label.</translation>
    </message>
</context>
<context>
    <name>EtiquetaZPL</name>
    <message>
        <source>Etiqueta não impressa: a resolução de impressora %1 desta estação não é 1, 2 ou 3 (Layout Etiqueta %2).</source>
        <translation>Label not printed: this station's printer resolution %1 is not 1, 2 or 3 (label layout %2).</translation>
    </message>
    <message>
        <source>Etiqueta não impressa: o Layout Etiqueta (%1) resultou em etiqueta vazia.</source>
        <translation>Label not printed: label layout (%1) merged into an empty label.</translation>
    </message>
    <message>
        <source>Etiqueta não impressa: o SQL do Layout Etiqueta (%1) não retornou nenhuma linha. Parâmetros:%2</source>
        <translation>Label not printed: the SQL of label layout (%1) returned no row. Parameters:%2</translation>
    </message>
</context>
<context>
    <name>Reimpressao</name>
    <message>
        <source>A etiqueta da caixa %1 já está sendo reimpressa.</source>
        <translation>The label of box %1 is already being reprinted.</translation>
    </message>
    <message>
        <source>O item da caixa não tem layout de reprocesso (item_tabela_pcp.id_layout_exp_reprocesso)</source>
        <translation>The box's order item has no reprocess layout (item_tabela_pcp.id_layout_exp_reprocesso)</translation>
    </message>
    <message>
        <source>O registro selecionado não é de uma caixa registrada.</source>
        <translation>The selected record is not a registered box.</translation>
    </message>
    <message>
        <source>Reimpressão da etiqueta da caixa %1</source>
        <translation>Reprint of the label of box %1</translation>
    </message>
    <message>
        <source>Reimpressão da caixa %1 não registrada: </source>
        <translation>Reprint of box %1 not recorded: </translation>
    </message>
</context>
<context>
    <name>OrcamentoTempo</name>
    <message>
        <source>recepção</source>
        <translation>receipt</translation>
    </message>
    <message>
        <source>resolução</source>
        <translation>resolution</translation>
    </message>
    <message>
        <source>registro</source>
        <translation>registration</translation>
    </message>
    <message>
        <source>etiqueta</source>
        <translation>label</translation>
    </message>
    <message>
        <source>resposta</source>
        <translation>reply</translation>
    </message>
    <message>
        <source>%1 / caixa · p95 %2</source>
        <translation>%1 / box · p95 %2</translation>
    </message>
    <message>
        <source> · takt %1 · folga %2 %</source>
        <translation> · takt %1 · slack %2 %</translation>
    </message>
    <message>
        <source> · mais lenta: %1</source>
        <translation> · slowest: %1</translation>
    </message>
    <message>
        <source>Tempo por caixa (últimas %1): mediana %2, p95 %3</source>
        <translation>Time per box (last %1): median %2, p95 %3</translation>
    </message>
    <message>
        <source>; takt %1</source>
        <translation>; takt %1</translation>
    </message>
</context>
<context>
    <name>Turnos</name>
    <message>
        <source>Dia inteiro</source>
        <translation>Whole day</translation>
    </message>
    <message>
        <source>Turno %1</source>
        <translation>Shift %1</translation>
    </message>
</context>
<context>
    <name>RelatorioTurno</name>
    <message>
        <source>Resumo</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Caixas registradas</source>
        <translation>Boxes registered</translation>
    </message>
    <message>
        <source>Caixas recusadas</source>
        <translation>Boxes refused</translation>
    </message>
    <message>
        <source>Amostras separadas</source>
        <translation>Samples set aside</translation>
    </message>
    <message>
        <source>Etiquetas com falha</source>
        <translation>Labels failed</translation>
    </message>
    <message>
        <source>Etiquetas não confirmadas</source>
        <translation>Labels not confirmed</translation>
    </message>
    <message>
        <source>Quedas do banco de dados</source>
        <translation>Database outages</translation>
    </message>
    <message>
        <source>Registradas</source>
        <translation>Registered</translation>
    </message>
    <message>
        <source>Recusadas</source>
        <translation>Refused</translation>
    </message>
    <message>
        <source>Caixas por hora</source>
        <translation>Boxes per hour</translation>
    </message>
    <message>
        <source>Recusas por código</source>
        <translation>Refusals by code</translation>
    </message>
    <message>
        <source>Nenhuma caixa recusada.</source>
        <translation>No box refused.</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>Pesos (kg)</source>
        <translation>Weights (kg)</translation>
    </message>
    <message>
        <source>Caixas</source>
        <translation>Boxes</translation>
    </message>
    <message>
        <source>Peso total</source>
        <translation>Total weight</translation>
    </message>
    <message>
        <source>Menor / maior</source>
        <translation>Lowest / highest</translation>
    </message>
    <message>
        <source>Limites do item</source>
        <translation>Item limits</translation>
    </message>
    <message>
        <source>Peso padrão: caixas</source>
        <translation>Standard weight: boxes</translation>
    </message>
    <message>
        <source>Doação total</source>
        <translation>Total giveaway</translation>
    </message>
    <message>
        <source>Doação média</source>
        <translation>Average giveaway</translation>
    </message>
    <message>
        <source>Doação</source>
        <translation>Giveaway</translation>
    </message>
    <message>
        <source>Banco inacessível</source>
        <translation>Database unreachable</translation>
    </message>
    <message>
        <source>Outras falhas</source>
        <translation>Other faults</translation>
    </message>
    <message>
        <source>Peso das caixas registradas por produto</source>
        <translation>Weight of the registered boxes by product</translation>
    </message>
    <message>
        <source>Relatório do Turno</source>
        <translation>Shift Report</translation>
    </message>
    <message>
        <source>Linha:</source>
        <translation>Line:</translation>
    </message>
    <message>
        <source>Data de Produção:</source>
        <translation>Production date:</translation>
    </message>
    <message>
        <source>Turno:</source>
        <translation>Shift:</translation>
    </message>
</context>
<context>
    <name>zenta::TF_PainelTurno</name>
    <message>
        <source>Painel do Turno - %1 - %2 - %3</source>
        <translation>Shift Panel - %1 - %2 - %3</translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>%1 · %2 · %3 · atualizado às %4</source>
        <translation>%1 · %2 · %3 · updated at %4</translation>
    </message>
    <message>
        <source>Banco de dados inacessível - nova tentativa em instantes...</source>
        <translation>Database unreachable - retrying shortly...</translation>
    </message>
</context>
<context>
    <name>zenta::TF_CaixasSemEtiqueta</name>
    <message>
        <source>Caixas sem etiqueta</source>
        <translation>Boxes without a label</translation>
    </message>
    <message>
        <source>Registrada em</source>
        <translation>Registered at</translation>
    </message>
    <message>
        <source>Caixa</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>Pré-etiqueta</source>
        <translation>Pre-label</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Etiqueta</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Reimprimir etiquetas (F6)</source>
        <translation>Reprint labels (F6)</translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Não foi possível listar as caixas sem etiqueta impressa: </source>
        <translation>Could not list the boxes without a printed label: </translation>
    </message>
    <message>
        <source>Nenhuma caixa sem etiqueta nas últimas 24 horas.</source>
        <translation>No box without a label in the last 24 hours.</translation>
    </message>
    <message>
        <source>Caixas registradas nas últimas 24 horas com etiqueta não impressa ou não confirmada: %1. Selecione as caixas e reimprima as etiquetas.</source>
        <translation>Boxes registered in the last 24 hours with a label not printed or not confirmed: %1. Select the boxes and reprint their labels.</translation>
    </message>
    <message>
        <source>Caixa %1: etiqueta enviada, sem confirmação da impressora.</source>
        <translation>Box %1: label sent, not confirmed by the printer.</translation>
    </message>
    <message>
        <source>a impressora não imprimiu a etiqueta.</source>
        <translation>the printer did not print the label.</translation>
    </message>
    <message>
        <source>Caixa %1: etiqueta não impressa - %2</source>
        <translation>Box %1: label not printed - %2</translation>
    </message>
    <message>
        <source>Selecione as caixas cujas etiquetas serão reimpressas.</source>
        <translation>Select the boxes whose labels are to be reprinted.</translation>
    </message>
</context>
</TS>
